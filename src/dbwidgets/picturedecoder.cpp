#include "picturedecoder.h"

#include "engine/engineerror.h"
#include "engine/graphiccodec.h"

#include <QBuffer>
#include <QImageReader>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <exception>

namespace florasta::dbwidgets {

namespace {

constexpr qsizetype headerSize = 8;

// The picture file inside a stored value, without copying it: after the engine's header when
// the header's count and length are right, else the whole value (values stored without one).
QByteArray pictureFile(const QByteArray &stored) {
    if (stored.size() >= headerSize) {
        const auto *p = reinterpret_cast<const uchar *>(stored.constData());
        if (qFromLittleEndian<quint16>(p) == 1 &&
            qint64(qFromLittleEndian<quint32>(p + 4)) == stored.size() - headerSize)
            return QByteArray::fromRawData(stored.constData() + headerSize,
                                           stored.size() - headerSize);
    }
    return QByteArray::fromRawData(stored.constData(), stored.size());
}

bool turnsSideways(const QImageReader &reader) {
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

} // namespace

QImage decodeStoredPicture(const QByteArray &stored, const QSize &size) {
    const QByteArray file = pictureFile(stored);
    if (file.isEmpty())
        return QImage();
    // A bitmap's headers are checked against its length before the decoder trusts them.
    if (file.startsWith("BM"))
        engine::checkBitmapFile(file);
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize natural = reader.size();
    if (size.isValid() && natural.isValid()) {
        const bool sideways = turnsSideways(reader);
        if (sideways)
            natural.transpose();
        if (natural.width() > size.width() || natural.height() > size.height()) {
            QSize scaled = natural.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            // The reader scales before it turns the picture upright.
            reader.setScaledSize(sideways ? scaled.transposed() : scaled);
        }
    }
    QImage image;
    if (!reader.read(&image))
        throw engine::EngineError(
            QStringLiteral("The picture is not valid: %1").arg(reader.errorString()));
    return image;
}

QSize storedPictureSize(const QByteArray &stored) {
    const QByteArray file = pictureFile(stored);
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    return turnsSideways(reader) ? size.transposed() : size;
}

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
