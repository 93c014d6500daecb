#pragma once

#include <QCache>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace florasta::engine {
class AtlasLink;
}

namespace florasta::identify {

// Small pictures for a result list, read as rows come into view and never all at once: the kept
// thumbnail of the Thumbnails table, or, for a picture stored without one, one made from the
// picture (not kept: the shelf only reads the atlas). Reading and decoding run off the GUI thread
// on a link of the shelf's own, opened there on first use; the latest few hundred stay at hand.
class ThumbnailShelf : public QObject {
    Q_OBJECT
public:
    using Key = QPair<qint64, QString>; // record number, picture column

    using LinkOpener = std::function<std::unique_ptr<engine::AtlasLink>()>;
    // `side`: the longest side of the images handed out, in pixels.
    ThumbnailShelf(LinkOpener open, int side, QObject *parent = nullptr);
    ~ThumbnailShelf() override;

    // The image when at hand (a null image for a record without that picture); otherwise
    // nothing yet: it is fetched, and `arrived` tells when.
    std::optional<QImage> image(qint64 record, const QString &column);
    // Forgets every image and pending request (the pictures may have changed).
    void forgetAll();
    // Returns once nothing is being fetched or waiting (tests, closing).
    void waitForDone();

signals:
    void arrived(qint64 record, const QString &column);

private:
    using Fetched = QList<QPair<Key, QImage>>;
    void fetchNext();
    void landed();
    Fetched fetch(const QList<Key> &keys);
    QImage readImage(const Key &key);

    LinkOpener m_open;
    int m_side;
    QCache<Key, QImage> m_images;
    QList<Key> m_wanted;   // not yet asked of the worker
    QList<Key> m_underWay; // asked of the worker
    QFutureWatcher<Fetched> m_watcher;
    std::unique_ptr<engine::AtlasLink> m_link; // the worker's alone
    std::atomic<bool> m_stop = false;
};

} // namespace florasta::identify
