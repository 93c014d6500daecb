#include "graphiccodec.h"

#include "engineerror.h"

#include <QBuffer>
#include <QtEndian>

namespace florasta::engine {

namespace {

constexpr int headerSize = 8;
constexpr quint16 pictureCount = 1;
constexpr quint16 bitmapType = 0x0100;

EngineError invalidBitmap() {
    return EngineError(QStringLiteral("Bitmap image is not valid"));
}

} // namespace

QByteArray wrapBitmapFile(const QByteArray &bmpFile) {
    if (bmpFile.isEmpty())
        return QByteArray();
    QByteArray stored(headerSize, '\0');
    auto *p = reinterpret_cast<uchar *>(stored.data());
    qToLittleEndian<quint16>(pictureCount, p);
    qToLittleEndian<quint16>(bitmapType, p + 2);
    qToLittleEndian<quint32>(quint32(bmpFile.size()), p + 4);
    return stored + bmpFile;
}

QByteArray unwrapBitmapFile(const QByteArray &stored) {
    QByteArray file = stored;
    if (stored.size() >= headerSize) {
        const auto *p = reinterpret_cast<const uchar *>(stored.constData());
        if (qFromLittleEndian<quint16>(p) == pictureCount &&
            qFromLittleEndian<quint16>(p + 2) == bitmapType &&
            qint64(qFromLittleEndian<quint32>(p + 4)) == stored.size() - headerSize)
            file = stored.mid(headerSize);
    }
    if (stored.isEmpty())
        return file;
    checkBitmapFile(file);
    return file;
}

QImage decodeGraphic(const QByteArray &stored) {
    const QByteArray file = unwrapBitmapFile(stored);
    if (file.isEmpty())
        return QImage();
    QImage image;
    if (!image.loadFromData(file, "BMP"))
        throw invalidBitmap();
    return image;
}

QByteArray encodeGraphic(const QImage &image) {
    if (image.isNull())
        return QByteArray();
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        throw EngineError(QStringLiteral("The picture cannot be stored as a bitmap"));
    return wrapBitmapFile(file);
}

} // namespace florasta::engine
