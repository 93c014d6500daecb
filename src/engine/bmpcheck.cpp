// The bitmap file check of graphiccodec.h: header arithmetic only, nothing decoded.
#include "engineerror.h"
#include "graphiccodec.h"

#include <QtEndian>

namespace florasta::engine {

namespace {

constexpr qint64 fileHeaderSize = 14;
constexpr quint32 coreHeaderSize = 12; // the OS/2 form: 16-bit width and height
constexpr quint32 infoHeaderSize = 40;
constexpr quint32 largestHeaderSize = 124; // BITMAPV5HEADER

enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

[[noreturn]] void invalid() {
    throw EngineError(QStringLiteral("Bitmap image is not valid"));
}

void require(bool condition) {
    if (!condition)
        invalid();
}

struct Info {
    qint64 width = 0;
    qint64 height = 0; // its magnitude: negative heights mean rows top-down
    quint32 bitCount = 0;
    quint32 compression = Rgb;
    qint64 colours = 0; // entries of the colour table
    qint64 tableEntrySize = 4;
    qint64 masks = 0; // bytes of colour masks after a 40-byte header
};

Info readInfo(const uchar *p, quint32 headerSize) {
    Info info;
    if (headerSize == coreHeaderSize) {
        info.width = qFromLittleEndian<quint16>(p + 4);
        info.height = qFromLittleEndian<quint16>(p + 6);
        require(qFromLittleEndian<quint16>(p + 8) == 1);
        info.bitCount = qFromLittleEndian<quint16>(p + 10);
        info.tableEntrySize = 3;
    } else {
        info.width = qFromLittleEndian<qint32>(p + 4);
        info.height = qFromLittleEndian<qint32>(p + 8);
        if (info.height < 0)
            info.height = -info.height;
        require(qFromLittleEndian<quint16>(p + 12) == 1);
        info.bitCount = qFromLittleEndian<quint16>(p + 14);
        info.compression = qFromLittleEndian<quint32>(p + 16);
        info.colours = qFromLittleEndian<quint32>(p + 32);
        if (headerSize == infoHeaderSize && info.compression == BitFields)
            info.masks = 12;
        else if (headerSize == infoHeaderSize && info.compression == AlphaBitFields)
            info.masks = 16;
    }
    require(info.width > 0 && info.height > 0);
    switch (info.bitCount) {
    case 1:
    case 4:
    case 8:
        if (info.colours == 0)
            info.colours = qint64(1) << info.bitCount;
        require(info.colours <= 256);
        break;
    case 16:
    case 24:
    case 32:
        // A table may still follow (a palette hint); it only has to fit in the file.
        break;
    default:
        invalid();
    }
    switch (info.compression) {
    case Rgb:
        break;
    case Rle8:
        require(info.bitCount == 8);
        break;
    case Rle4:
        require(info.bitCount == 4);
        break;
    case BitFields:
    case AlphaBitFields:
        require(info.bitCount == 16 || info.bitCount == 32);
        break;
    default:
        invalid(); // JPEG or PNG inside a bitmap, or no known compression
    }
    return info;
}

} // namespace

QSize checkBitmapFile(const QByteArray &file) {
    const qint64 size = file.size();
    require(size >= fileHeaderSize + 4 && file.startsWith("BM"));
    const auto *p = reinterpret_cast<const uchar *>(file.constData());
    const qint64 pixelOffset = qFromLittleEndian<quint32>(p + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(p + fileHeaderSize);
    require(headerSize == coreHeaderSize ||
            (headerSize >= infoHeaderSize && headerSize <= largestHeaderSize));
    require(fileHeaderSize + headerSize <= size);
    const Info info = readInfo(p + fileHeaderSize, headerSize);

    const qint64 tableEnd =
        fileHeaderSize + headerSize + info.masks + info.colours * info.tableEntrySize;
    require(tableEnd <= size);
    require(pixelOffset >= fileHeaderSize + headerSize && pixelOffset < size);
    const qint64 pixelBytes = size - pixelOffset;

    if (info.compression == Rle8 || info.compression == Rle4) {
        // Checked in two divisions, so no product can overflow.
        constexpr qint64 pixelsPerByte = 256;
        require(info.width <= pixelBytes * pixelsPerByte &&
                info.height <= pixelBytes * pixelsPerByte / info.width);
        return QSize(int(info.width), int(info.height));
    }
    // Each row is padded to a multiple of four bytes. width < 2^31 and bitCount <= 32, so the
    // row fits easily in 64 bits; the height is checked by division.
    const qint64 rowBytes = (info.width * info.bitCount + 31) / 32 * 4;
    require(rowBytes <= pixelBytes && info.height <= pixelBytes / rowBytes);
    return QSize(int(info.width), int(info.height));
}

} // namespace florasta::engine
