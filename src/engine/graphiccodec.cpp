/*
 * Builds and unpacks the stored form of pictures, an 8-byte header followed by a picture file.
 * Wrapping copies given bytes behind a header, while the two encoders write into a single buffer
 * that has room for the header in front. Reading goes through graphicContent, which drops the
 * header only when all three of its fields fit; unwrapBitmapFile then checks what is left.
 */
#include "graphiccodec.h"

#include "engineerror.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace florasta::engine {

namespace {

constexpr int headerSize = 8;
constexpr quint16 pictureCount = 1;
constexpr quint16 bitmapType = 0x0100;

constexpr int fileHeaderSize = 14;
constexpr int infoHeaderSize = 40;
constexpr int pixelOffset = fileHeaderSize + infoHeaderSize;

// Writes through qToLittleEndian because the targets, such as file + 2, need not be aligned for T,
// and the format is little-endian on every platform.
template <typename T> void put(char *at, T value) {
    qToLittleEndian<T>(value, at);
}

void putHeader(char *at, quint32 fileSize) {
    put<quint16>(at, pictureCount);
    put<quint16>(at + 2, bitmapType);
    put<quint32>(at + 4, fileSize);
}

void putBitmapHeaders(char *file, const QImage &picture, quint32 fileSize, quint32 pixelBytes) {
    file[0] = 'B';
    file[1] = 'M';
    put<quint32>(file + 2, fileSize);
    put<quint32>(file + 6, 0);
    put<quint32>(file + 10, pixelOffset);
    char *info = file + fileHeaderSize;
    put<quint32>(info, infoHeaderSize);
    put<qint32>(info + 4, qint32(picture.width()));
    put<qint32>(info + 8, qint32(picture.height())); // positive: rows stored bottom-up
    put<quint16>(info + 12, 1);
    put<quint16>(info + 14, 24);
    put<quint32>(info + 16, 0); // no compression
    put<quint32>(info + 20, pixelBytes);
    put<qint32>(info + 24, picture.dotsPerMeterX());
    put<qint32>(info + 28, picture.dotsPerMeterY());
    put<quint32>(info + 32, 0);
    put<quint32>(info + 36, 0);
}

// Rows as a 24-bit bitmap holds them: bottom-up, blue-green-red, padded to 4 bytes. A
// premultiplied channel never exceeds its alpha, so laying it on white is exactly the channel
// plus what the alpha leaves uncovered.
template <bool OnWhite> void putRows(uchar *rows, const QImage &picture, qint64 stride) {
    const qint64 width = picture.width();
    const qint64 height = picture.height();
    // Rows are padded to a multiple of 4: a width of 5 takes 15 bytes in a stride of 16, leaving
    // 1; a width of 4 takes 12 and leaves none.
    const size_t padding = size_t(stride - width * 3);
    for (qint64 y = 0; y < height; ++y) {
        const auto *source =
            reinterpret_cast<const QRgb *>(picture.constScanLine(int(height - 1 - y)));
        uchar *out = rows + y * stride;
        for (qint64 x = 0; x < width; ++x) {
            const QRgb pixel = source[x];
            // Half-transparent red, premultiplied to alpha 128 and red 128, leaves 127 uncovered:
            // red becomes 255, green and blue 127.
            const uint uncovered = OnWhite ? 255 - qAlpha(pixel) : 0;
            out[0] = uchar(qBlue(pixel) + uncovered);
            out[1] = uchar(qGreen(pixel) + uncovered);
            out[2] = uchar(qRed(pixel) + uncovered);
            out += 3;
        }
        // The buffer was allocated uninitialized, so the padding has to be written too, or stray
        // memory would end up in the stored value.
        std::memset(out, 0, padding);
    }
}

} // namespace

QByteArray wrapGraphic(const QByteArray &content) {
    if (content.isEmpty())
        return QByteArray();
    QByteArray stored(headerSize + content.size(), Qt::Uninitialized);
    putHeader(stored.data(), quint32(content.size()));
    std::memcpy(stored.data() + headerSize, content.constData(), size_t(content.size()));
    return stored;
}

QByteArray wrapBitmapFile(const QByteArray &bmpFile) {
    return wrapGraphic(bmpFile);
}

QByteArray graphicContent(const QByteArray &stored) {
    if (stored.size() >= headerSize) {
        const auto *p = reinterpret_cast<const uchar *>(stored.constData());
        // A bare bitmap file starts with "BM", which does not read as a count of 1, so it is
        // returned whole. The length must also match the remaining bytes exactly.
        if (qFromLittleEndian<quint16>(p) == pictureCount &&
            qFromLittleEndian<quint16>(p + 2) == bitmapType &&
            qint64(qFromLittleEndian<quint32>(p + 4)) == stored.size() - headerSize)
            return stored.mid(headerSize);
    }
    return stored;
}

QByteArray unwrapBitmapFile(const QByteArray &stored) {
    const QByteArray file = graphicContent(stored);
    // An empty value means no picture and must not reach the check, which would refuse it.
    if (!stored.isEmpty())
        checkBitmapFile(file);
    return file;
}

QByteArray encodeBitmapGraphic(const QImage &image) {
    if (image.isNull())
        return QByteArray();
    const bool onWhite = image.hasAlphaChannel();
    // Both formats hold 32 bits per pixel, which lets putRows read each line as QRgb; the
    // premultiplied one is what its sum for white relies on.
    const QImage::Format format =
        onWhite ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage picture = image.format() == format ? image : image.convertToFormat(format);
    const qint64 width = picture.width();
    const qint64 height = picture.height();
    const qint64 stride = (width * 3 + 3) & ~qint64(3);
    // Counted in 64 bits, so the limit is tested before anything is narrowed or allocated. A 2 x 2
    // picture has a stride of 8 and a file of 54 + 16 = 70 bytes, 78 with the header.
    const qint64 fileSize = pixelOffset + stride * height;
    if (fileSize > std::numeric_limits<qint32>::max())
        throw EngineError(QStringLiteral("The picture of %1 x %2 pixels is too large to store")
                              .arg(width)
                              .arg(height));

    QByteArray value(headerSize + fileSize, Qt::Uninitialized);
    char *file = value.data() + headerSize;
    putHeader(value.data(), quint32(fileSize));
    putBitmapHeaders(file, picture, quint32(fileSize), quint32(stride * height));
    auto *rows = reinterpret_cast<uchar *>(file + pixelOffset);
    if (onWhite)
        putRows<true>(rows, picture, stride);
    else
        putRows<false>(rows, picture, stride);
    return value;
}

QByteArray encodeGraphic(const QImage &image) {
    if (image.isNull())
        return QByteArray();
    // The first 8 bytes are reserved for the header, and Append makes the PNG data start behind
    // them instead of overwriting them.
    QByteArray value(headerSize, Qt::Uninitialized);
    QBuffer buffer(&value);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw EngineError(QStringLiteral("The picture of %1 x %2 pixels cannot be stored: %3")
                              .arg(image.width())
                              .arg(image.height())
                              .arg(writer.errorString()));
    buffer.close();
    // The length is known only once the PNG is written. The data pointer is also taken only now,
    // since the array may have moved while it grew.
    putHeader(value.data(), quint32(value.size() - headerSize));
    return value;
}

} // namespace florasta::engine
