#include "picturedecoder.h"

#include "platform/error.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace florasta::dbwidgets {

void releaseOffThread(QImage &&picture) {
    constexpr qsizetype large = 4 << 20;
    if (picture.sizeInBytes() < large) {
        picture = QImage();
        return;
    }
    QThreadPool::globalInstance()->start(
        [held = std::move(picture)]() mutable { held = QImage(); });
}

PictureDecoder::PictureDecoder(QObject *parent)
    : QObject(parent) {
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &PictureDecoder::finished);
}

// A job still running finishes on its own; it holds its own share of the picture's bytes.
PictureDecoder::~PictureDecoder() = default;

void PictureDecoder::request(Job job) {
    if (m_running) {
        m_void = true;
        m_waiting = std::move(job);
    } else {
        start(std::move(job));
    }
}

void PictureDecoder::cancel() {
    m_waiting = nullptr;
    if (m_running)
        m_void = true;
}

void PictureDecoder::start(Job job) {
    m_running = true;
    m_void = false;
    m_watcher.setFuture(QtConcurrent::run([job = std::move(job)]() -> Result {
        // Nothing may unwind into the thread pool: every failure becomes the result's reason.
        try {
            return {job(), QString()};
        } catch (const Error &error) {
            return {QImage(), error.message()};
        } catch (const std::bad_alloc &) {
            return {QImage(), QStringLiteral("There is not enough memory to show the picture")};
        } catch (const std::exception &error) {
            return {QImage(), QString::fromLocal8Bit(error.what())};
        } catch (...) {
            return {QImage(), QStringLiteral("The picture cannot be decoded")};
        }
    }));
}

void PictureDecoder::finished() {
    m_running = false;
    const bool wanted = !m_void;
    // Taken out of the future, so that the picture has one owner and is freed where it says.
    Result result = m_watcher.future().takeResult();
    if (!wanted)
        releaseOffThread(std::move(result.image));
    if (m_waiting) {
        Job next = std::move(m_waiting);
        m_waiting = nullptr;
        start(std::move(next));
    }
    if (!wanted)
        return;
    if (result.error.isEmpty())
        emit decoded(result.image);
    else
        emit failed(result.error);
}

} // namespace florasta::dbwidgets
