#pragma once

#include "thumbnailsource.h"

#include <QCache>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>
#include <vector>

namespace florasta::grid {

// Thumbnails of one picture column for a view that shows a few of many records: a look at a
// record not held yet asks for it and answers Loading; the thumbnails are read off the GUI
// thread, a few at a time, newest asks first, and `arrived` tells when one is held. What is held
// is bounded in bytes, and so are the asks waiting, so memory does not grow with the records a
// user scrolls past: a record scrolled out of sight long ago is dropped and asked again when
// it comes back into view.
class LazyThumbnails : public QObject {
    Q_OBJECT
public:
    static constexpr int BatchSize = 8;
    static constexpr int MaxWaiting = 512;

    LazyThumbnails(std::unique_ptr<ThumbnailSource> source, int side, qsizetype maxBytes,
                   QObject *parent = nullptr);
    ~LazyThumbnails() override;

    int side() const { return m_side; }
    // The picture column looked at; changing it forgets every thumbnail held and asked for.
    void setColumn(const QString &column);
    const QString &column() const { return m_column; }
    // Forgets every thumbnail held and asked for: the records may have changed.
    void clear();

    // What is held for `record`; Loading when nothing is, and then it is asked for: `arrived`
    // hands `tag` back (a view's row, say) once it is held.
    Thumbnail look(qint64 record, int tag);

    qsizetype heldBytes() const { return m_held.totalCost(); }
    qsizetype maxBytes() const { return m_held.maxCost(); }
    qsizetype heldCount() const { return m_held.count(); }
    qsizetype waitingCount() const { return m_waiting.size(); }
    bool isBusy() const { return m_running; }
    // Blocks until every ask has been answered (tests, benchmarks).
    void waitForDone();

signals:
    void arrived(qint64 record, int tag);

private:
    struct Ask {
        qint64 record;
        int tag;
    };
    struct Answer {
        Ask ask;
        Thumbnail thumbnail;
    };
    struct Batch {
        quint64 generation = 0;
        std::vector<Answer> answers;
    };
    void forgetAll();
    void startBatch();
    void finished();

    std::unique_ptr<ThumbnailSource> m_source;
    int m_side;
    QString m_column;
    QCache<qint64, Thumbnail> m_held;
    QList<Ask> m_waiting; // newest last
    QSet<qint64> m_asked; // waiting or in the batch under way
    QFutureWatcher<Batch> m_watcher;
    bool m_running = false;
    quint64 m_generation = 0; // a batch of an older generation is dropped
};

} // namespace florasta::grid
