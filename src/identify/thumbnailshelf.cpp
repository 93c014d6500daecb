/*
 * Hands out pictures from a cache and fetches missing ones in batches on a worker thread, one
 * batch at a time. A miss moves from m_wanted to m_underWay to the cache: image() queues it,
 * fetchNext() hands over the whole queue, and landed() stores the results and starts the next
 * batch. Because batches do not overlap, the worker's link needs no lock.
 */
#include "thumbnailshelf.h"

#include "data/atlasthumbnails.h"
#include "engine/atlaslink.h"
#include "platform/error.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace florasta::identify {

namespace {

// Enough for several screens of rows, each with two pictures.
constexpr int KeptImages = 400;

} // namespace

ThumbnailShelf::ThumbnailShelf(LinkOpener open, int side, QObject *parent)
    : QObject(parent)
    , m_open(std::move(open))
    , m_side(side)
    , m_images(KeptImages) {
    connect(&m_watcher, &QFutureWatcher<Fetched>::finished, this, &ThumbnailShelf::landed);
}

// The worker uses this object's members, so it has to end before they go; m_stop cuts it short
// after the picture in hand.
ThumbnailShelf::~ThumbnailShelf() {
    m_wanted.clear();
    m_stop = true;
    m_watcher.waitForFinished();
}

std::optional<QImage> ThumbnailShelf::image(qint64 record, const QString &column) {
    const Key key(record, column);
    if (const QImage *image = m_images.object(key))
        return *image;
    // Rows 5, 6 and 7 missed in quick succession make two batches: 5 at once, then 6 and 7
    // together when it has landed.
    if (!m_wanted.contains(key) && !m_underWay.contains(key)) {
        m_wanted.append(key);
        fetchNext();
    }
    return std::nullopt;
}

void ThumbnailShelf::forgetAll() {
    m_wanted.clear();
    m_images.clear();
    m_stop = true;
    m_watcher.waitForFinished();
    // With m_underWay empty, landed() ignores a finished signal still to come, so no old picture
    // gets back into the cache.
    m_underWay.clear();
}

void ThumbnailShelf::waitForDone() {
    // A batch may be done before anyone looks: what is under way, not the worker, decides.
    while (!m_underWay.isEmpty()) {
        m_watcher.waitForFinished();
        landed();
    }
}

void ThumbnailShelf::fetchNext() {
    if (m_watcher.isRunning() || !m_underWay.isEmpty() || m_wanted.isEmpty())
        return;
    m_underWay = std::exchange(m_wanted, {});
    m_stop = false;
    m_watcher.setFuture(QtConcurrent::run([this, keys = m_underWay] { return fetch(keys); }));
}

QImage ThumbnailShelf::readImage(const Key &key) {
    // A picture that cannot be read or shown is shown as none.
    try {
        if (!m_link)
            m_link = m_open();
        const QByteArray jpeg =
            data::atlasThumbnail(*m_link, key.first, key.second, false).value_or(QByteArray());
        const QImage image = QImage::fromData(jpeg, "JPEG");
        return image.isNull()
                   ? image
                   : image.scaled(m_side, m_side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (const Error &) {
    } catch (const std::exception &) {
    }
    return QImage();
}

ThumbnailShelf::Fetched ThumbnailShelf::fetch(const QList<Key> &keys) {
    Fetched fetched;
    for (const Key &key : keys) {
        if (m_stop)
            break;
        fetched.append({key, readImage(key)});
    }
    return fetched;
}

void ThumbnailShelf::landed() {
    if (m_watcher.isRunning() || m_underWay.isEmpty())
        return;
    const Fetched fetched = m_watcher.result();
    m_underWay.clear();
    for (const auto &[key, image] : fetched) {
        // A null image is kept too, so a record without the picture is not read again while its
        // entry lasts.
        m_images.insert(key, new QImage(image));
        emit arrived(key.first, key.second);
    }
    fetchNext();
}

} // namespace florasta::identify
