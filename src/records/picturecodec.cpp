/*
 * Turns an image into the bytes a picture field stores. The image is first made opaque 32-bit RGB,
 * then the graphic header, the two bitmap headers and the pixel rows are written at fixed offsets
 * into one buffer sized beforehand. The row loop depends on that first step, since it reads each
 * pixel as a 32-bit value.
 */
#include "picturecodec.h"

#include "picturefiles.h"

#include <QPainter>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace florasta::records {

namespace {

constexpr int graphicHeaderSize = 8;
constexpr int fileHeaderSize = 14;
constexpr int infoHeaderSize = 40;
// 14 + 40 = 54 bytes, where the first pixel row starts, counted from the "BM" and not from the
// graphic header before it.
constexpr int pixelOffset = fileHeaderSize + infoHeaderSize;

// Callers name T explicitly, because it fixes how many bytes are written at that offset.
template <typename T> void put(char *at, T value) {
    qToLittleEndian<T>(value, at);
}

} // namespace

QImage storablePicture(const QImage &image) {
    if (image.isNull())
        return QImage();
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        // A new image has a resolution of its own, so the source's is carried over; the encoder
        // writes it into the header.
        flat.setDotsPerMeterX(image.dotsPerMeterX());
        flat.setDotsPerMeterY(image.dotsPerMeterY());
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        return flat;
    }
    if (image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

QByteArray encodePictureValue(const QImage &image) {
    const QImage picture = storablePicture(image);
    if (picture.isNull())
        return QByteArray();
    const qint64 width = picture.width();
    const qint64 height = picture.height();
    // A width of 5 gives 15 bytes of colour, (15 + 3) & ~3 = 16, so one padding byte; a width of 4
    // gives 12 and needs none.
    const qint64 stride = (width * 3 + 3) & ~qint64(3); // rows padded to 4 bytes
    const qint64 fileSize = pixelOffset + stride * height;
    // Worked out in 64 bits, so a huge picture is caught here before its size is cut down to the
    // 32-bit header fields.
    if (fileSize > std::numeric_limits<qint32>::max())
        throw PictureError(QStringLiteral("The picture of %1 x %2 pixels is too large to store")
                               .arg(width)
                               .arg(height));

    // Left unfilled for speed, which holds only as long as the code below writes every byte,
    // reserved fields and row padding included.
    QByteArray value(graphicHeaderSize + fileSize, Qt::Uninitialized);
    char *p = value.data();
    put<quint16>(p, 1);          // one picture
    put<quint16>(p + 2, 0x0100); // of the bitmap type
    put<quint32>(p + 4, quint32(fileSize));
    char *file = p + graphicHeaderSize;
    file[0] = 'B';
    file[1] = 'M';
    put<quint32>(file + 2, quint32(fileSize));
    put<quint32>(file + 6, 0);
    put<quint32>(file + 10, pixelOffset);
    char *info = file + fileHeaderSize;
    put<quint32>(info, infoHeaderSize);
    put<qint32>(info + 4, qint32(width));
    put<qint32>(info + 8, qint32(height)); // positive: rows stored bottom-up
    put<quint16>(info + 12, 1);
    put<quint16>(info + 14, 24);
    put<quint32>(info + 16, 0); // no compression
    put<quint32>(info + 20, quint32(stride * height));
    put<qint32>(info + 24, picture.dotsPerMeterX());
    put<qint32>(info + 28, picture.dotsPerMeterY());
    put<quint32>(info + 32, 0);
    put<quint32>(info + 36, 0);

    uchar *rows = reinterpret_cast<uchar *>(file + pixelOffset);
    const qint64 padding = stride - width * 3;
    for (qint64 y = 0; y < height; ++y) {
        // The file's first row is the picture's last: with a height of 3, y = 0 reads row 2.
        const auto *source =
            reinterpret_cast<const QRgb *>(picture.constScanLine(int(height - 1 - y)));
        uchar *out = rows + y * stride;
        for (qint64 x = 0; x < width; ++x) {
            const QRgb pixel = source[x];
            out[0] = uchar(pixel);       // blue
            out[1] = uchar(pixel >> 8);  // green
            out[2] = uchar(pixel >> 16); // red
            out += 3;
        }
        std::memset(out, 0, size_t(padding));
    }
    return value;
}

} // namespace florasta::records
