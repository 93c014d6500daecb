/*
 * Exercises the picture codec with small pictures and hand-built files, wrapping them in the
 * eight-byte stored header, decoding them back and comparing sizes and colours. The helpers come
 * first: some let Qt write real BMP, JPEG, PNG or WebP bytes, while build() and pngDeclaring()
 * assemble files whose fields can contradict their contents. Data slots turn these into rows, and
 * the matching test slots pass them to the codec. Refusals are expected as an EngineError, in most
 * places with its message compared too. The helpers share no state, so a row can be added or
 * changed without touching the others.
 */
#include "engine/engineerror.h"
#include "engine/graphiccodec.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <iterator>

using namespace florasta::engine;

namespace {

// Writes the three fields little-endian whatever the host's byte order: count at byte 0, type at
// 2, length at 4. header(1, 0x0100, 4) gives the bytes 01 00 00 01 04 00 00 00.
QByteArray header(quint16 count, quint16 type, quint32 length) {
    QByteArray bytes(8, '\0');
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian(count, p);
    qToLittleEndian(type, p + 2);
    qToLittleEndian(length, p + 4);
    return bytes;
}

// Odd width, so every bitmap row carries padding; each pixel a colour of its own, so a row
// or a channel out of place shows.
QImage sample(QImage::Format format = QImage::Format_RGB32) {
    // The picture is drawn in RGB32 and converted at the end, so setPixel takes plain colours even
    // when the caller wants an indexed image.
    QImage image(5, 3, QImage::Format_RGB32);
    // The factors keep the channels within 0 to 255 for i up to 14: the last pixel is (238, 73,
    // 176).
    for (int i = 0; i < 15; ++i)
        image.setPixel(i % 5, i / 5, qRgb(17 * i, 255 - 13 * i, 50 + 9 * i));
    return image.convertToFormat(format);
}

// A 3 x 2 red bitmap with one blue pixel at (1, 1). That pixel lets a test tell a proper decode
// from an image that merely has the right size.
QByteArray bmpFile() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(1, 1, qRgb(0, 0, 255));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return file;
}

// A bitmap file built field by field; -1 leaves a field as a sound file would have it.
struct Bmp {
    // The defaults describe a sound 4 x 4 picture of 24-bit pixels: 14 + 40 header bytes, no
    // colour table and 48 pixel bytes, 102 in all. A row changes only what it is about.
    qint32 width = 4;
    qint32 height = 4;
    quint16 bitCount = 24;
    quint32 compression = 0;
    quint32 colours = 0; // the header's count; 0 = 2^bitCount for palette images
    quint32 headerSize = 40;
    quint16 planes = 1;
    qint64 tableBytes = -1; // colour table actually present
    qint64 pixelOffset = -1;
    qint64 pixelBytes = -1; // pixel data actually present
    QByteArray pixels;      // used when not empty
};

// Applies the change to the defaults, derives the sizes left at -1, then joins file header, info
// header, colour table and pixels. Overridden sizes and offsets are written as given, which is how
// a row gets a file that contradicts itself.
QByteArray build(const std::function<void(Bmp &)> &change = {}) {
    Bmp b;
    if (change)
        change(b);
    // Bitmap rows are padded to whole groups of 32 bits. Four 24-bit pixels are 96 bits, (96 + 31)
    // / 32 * 4 = 12 bytes; nine 1-bit pixels take 4 bytes.
    const qint64 rowBytes = (qint64(b.width) * b.bitCount + 31) / 32 * 4;
    // A negative height means rows stored from the top down, so its absolute value counts the
    // rows. Pixels given outright set the length themselves, as run-length data has no fixed row
    // size.
    const qint64 exact = b.pixels.isEmpty() ? rowBytes * qAbs(qint64(b.height)) : b.pixels.size();
    const qint64 pixelBytes = b.pixelBytes >= 0 ? b.pixelBytes : exact;
    qint64 table = b.tableBytes;
    // Palette entries take four bytes: three colours make 12 bytes, and a count of 0 at 8 bits
    // makes 1024. Deeper pixels carry their colour directly and get no table.
    if (table < 0)
        table = b.bitCount <= 8 ? 4 * (b.colours ? b.colours : 1u << b.bitCount) : 0;
    // Fields not written below stay zero. The size checks around the writes keep them inside this
    // buffer, also for the row whose header size is 0.
    QByteArray info(int(b.headerSize), '\0');
    auto *p = reinterpret_cast<uchar *>(info.data());
    if (b.headerSize >= 4)
        qToLittleEndian<quint32>(b.headerSize, p);
    // The 12-byte header holds width and height in 16 bits and has no compression or colour count,
    // so those members have no effect here.
    if (b.headerSize == 12) {
        qToLittleEndian<quint16>(quint16(b.width), p + 4);
        qToLittleEndian<quint16>(quint16(b.height), p + 6);
        qToLittleEndian<quint16>(b.planes, p + 8);
        qToLittleEndian<quint16>(b.bitCount, p + 10);
    } else if (b.headerSize >= 40) {
        qToLittleEndian<qint32>(b.width, p + 4);
        qToLittleEndian<qint32>(b.height, p + 8);
        qToLittleEndian<quint16>(b.planes, p + 12);
        qToLittleEndian<quint16>(b.bitCount, p + 14);
        qToLittleEndian<quint32>(b.compression, p + 16);
        qToLittleEndian<quint32>(b.colours, p + 32);
    }
    // By default the pixels follow straight after the table: 14 + 40 + 0 = 54 for the sound file.
    const qint64 offset = b.pixelOffset >= 0 ? b.pixelOffset : 14 + b.headerSize + table;
    QByteArray file("BM");
    // These 12 bytes follow the "BM" mark, so f + 8 is byte 10 of the file, where a bitmap keeps
    // its pixel offset. The four bytes between size and offset are reserved and stay zero.
    QByteArray fields(12, '\0');
    auto *f = reinterpret_cast<uchar *>(fields.data());
    qToLittleEndian<quint32>(quint32(14 + b.headerSize + table + pixelBytes), f);
    qToLittleEndian<quint32>(quint32(offset), f + 8);
    file += fields + info + QByteArray(int(table), '\x7F');
    file += b.pixels.isEmpty() ? QByteArray(int(pixelBytes), '\x40') : b.pixels;
    return file;
}

// A picture file's bytes as Qt writes them; `transformation` becomes a JPEG's orientation tag.
QByteArray fileBytes(const QImage &image, const char *format,
                     QImageIOHandler::Transformations transformation = {}) {
    // A format Qt cannot write ends the whole run through qFatal, since rows built on an empty
    // file would fail for a misleading reason. Quality 95 keeps lossy colours near the originals.
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transformation);
    writer.setQuality(95);
    if (!writer.write(image))
        qFatal("cannot write a %s test picture", format);
    return file;
}

// Left half red, right half blue: a picture turned or mirrored shows it at once.
QImage halves(QSize size) {
    // For a width of 40, columns 0 to 19 are red and 20 to 39 blue.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit. 0u - (crc & 1u) is all ones when the
// low bit is set and zero otherwise, so the polynomial is applied only for a set bit. The cast to
// quint8 stops a negative char from spreading ones into the upper bits.
quint32 crc32(const QByteArray &bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data. Both are
// big-endian, unlike the fields of a bitmap.
QByteArray pngChunk(const char *type, const QByteArray &data) {
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), length.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return length + body + crc;
}

// A PNG of a few dozen bytes that declares a picture of width x height pixels.
QByteArray pngDeclaring(quint32 width, quint32 height) {
    // The checksums are right, so the declared size is what stands out. The remaining IHDR bytes
    // stay zero and IDAT is empty: 8 bytes of signature, 25 of IHDR and 12 each for IDAT and IEND
    // make 57.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // truecolour
    return QByteArray("\x89PNG\r\n\x1A\n") + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", QByteArray()) + pngChunk("IEND", QByteArray());
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data has added.
// The names must therefore be changed in pairs.
class TstGraphicCodec : public QObject {
    Q_OBJECT
private slots:
    void unwrap_data();
    void unwrap();
    void bitmapChecked_data();
    void bitmapChecked();
    void wrapAddsHeader();
    void encodedValueDecodesToThePicture_data();
    void encodedValueDecodesToThePicture();
    void transparencyIsLaidOnWhite();
    void decodeTakesAValueWithOrWithoutHeader();
    void storedFormsDecode_data();
    void storedFormsDecode();
    void scaledDecodeKeepsProportions_data();
    void scaledDecodeKeepsProportions();
    void orientationTagTurnsThePictureUpright();
    void refusedBeforeDecoding_data();
    void refusedBeforeDecoding();
};

// A null file column stands for a refusal and an empty but non-null one for "no picture".
// QByteArray("") and QByteArray() are therefore not interchangeable in these rows.
void TstGraphicCodec::unwrap_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("file"); // null: "Bitmap image is not valid"

    const QByteArray bmp = bmpFile();
    const quint32 n = quint32(bmp.size());
    QTest::addRow("empty is no picture") << QByteArray() << QByteArray("");
    QTest::addRow("header skipped") << header(1, 0x0100, n) + bmp << bmp;
    QTest::addRow("no header") << bmp << bmp;
    QTest::addRow("length one short: whole value")
        << header(1, 0x0100, n - 1) + bmp << QByteArray();
    // In this row, as in those with a wrong length or type, the first eight bytes do not count as
    // a header. The value is then taken whole, begins with 01 or 02 instead of "BM", and is
    // refused.
    QTest::addRow("count 2: whole value") << header(2, 0x0100, n) + bmp << QByteArray();
    QTest::addRow("other type: whole value") << header(1, 0x0200, n) + bmp << QByteArray();
    // A non-empty value that holds no bitmap is not "no picture".
    QTest::addRow("header alone, nothing after") << header(1, 0x0100, 0) << QByteArray();
    // The explicit length is needed because the bytes contain zeros, at which a plain string
    // constructor would stop.
    QTest::addRow("seven bytes are never a header")
        << QByteArray("BM\0\0\0\0\0", 7) << QByteArray();
    // The length matches the four bytes that follow, so the header itself is sound; the refusal
    // has to come from the contents.
    QTest::addRow("not a bitmap after the header")
        << header(1, 0x0100, 4) + QByteArray("GIF8") << QByteArray();
    QTest::addRow("JPEG without header") << QByteArray("\xFF\xD8\xFF\xE0") << QByteArray();
}

void TstGraphicCodec::unwrap() {
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, file);
    // This must test isNull(), not isEmpty(): the row for an empty value expects an empty result
    // and no error.
    if (file.isNull()) {
        try {
            unwrapBitmapFile(stored);
            QFAIL("no error raised");
        } catch (const EngineError &error) {
            QCOMPARE(error.message(), QStringLiteral("Bitmap image is not valid"));
        }
        return;
    }
    QCOMPARE(unwrapBitmapFile(stored), file);
}

// The sound files come first, then files with one thing wrong. Most refused files are otherwise
// consistent, so a row fails for the reason in its name.
void TstGraphicCodec::bitmapChecked_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size"); // invalid: "Bitmap image is not valid"

    // A default QSize is -1 x -1 and so invalid, which bitmapChecked() reads as "must be refused".
    const QSize refused;
    QTest::addRow("sound 24-bit") << build() << QSize(4, 4);
    // The decoded height is expected as 2, without the sign that gives the row order.
    QTest::addRow("top-down rows") << build([](Bmp &b) {
        b.width = 3;
        b.height = -2;
    }) << QSize(3, 2);
    QTest::addRow("1-bit with two colours") << build([](Bmp &b) {
        b.width = 9;
        b.height = 2;
        b.bitCount = 1;
    }) << QSize(9, 2);
    // The filler pixels have the value 0x40, index 64, although the table holds three colours.
    // Such a file must still decode.
    QTest::addRow("8-bit, short colour table") << build([](Bmp &b) {
        b.width = 2;
        b.height = 2;
        b.bitCount = 8;
        b.colours = 3;
    }) << QSize(2, 2);
    QTest::addRow("16-bit") << build([](Bmp &b) {
        b.width = 2;
        b.height = 2;
        b.bitCount = 16;
    }) << QSize(2, 2);
    // At 24 bits there is no colour table, so the pixels begin at 14 + 12 = 26.
    QTest::addRow("old 12-byte header") << build([](Bmp &b) { b.headerSize = 12; }) << QSize(4, 4);
    // Run of two pixels of colour 1, then end of bitmap.
    QTest::addRow("run-length encoded") << build([](Bmp &b) {
        b.width = 2;
        b.height = 1;
        b.bitCount = 8;
        b.compression = 1;
        b.colours = 2;
        b.pixels = QByteArray("\x02\x01\x00\x01", 4);
    }) << QSize(2, 1);

    const QByteArray huge = build([](Bmp &b) {
        b.width = 2;
        b.height = 16777214;
        b.pixelBytes = 4;
    });
    // Two 24-bit pixels fill 8 bytes a row, so the declared height calls for 134,217,712 bytes.
    // The file is 14 + 40 + 4 = 58 bytes long.
    QCOMPARE(huge.size(), 58);
    QTest::addRow("2 x 16,777,214 pixels in 58 bytes") << huge << refused;
    QTest::addRow("largest dimensions, 32-bit") << build([](Bmp &b) {
        b.width = 0x7FFFFFFF;
        b.height = 0x7FFFFFFF;
        b.bitCount = 32;
        b.pixelBytes = 16;
    }) << refused;
    // The absolute value, 2,147,483,648, does not fit in a qint32, so a plain 32-bit negation
    // could not give the number of rows.
    QTest::addRow("height -2^31") << build([](Bmp &b) {
        b.width = 1;
        b.height = qint32(0x80000000);
        b.pixelBytes = 16;
    }) << refused;
    // The picture needs four rows of 12 bytes, 48 in all.
    QTest::addRow("pixel data one byte short")
        << build([](Bmp &b) { b.pixelBytes = 47; }) << refused;
    QTest::addRow("pixel offset past the end")
        << build([](Bmp &b) { b.pixelOffset = 500; }) << refused;
    // 102 is exactly the file's length: the offset is not past the end, yet no pixel byte follows
    // it.
    QTest::addRow("pixel offset at the end")
        << build([](Bmp &b) { b.pixelOffset = 14 + 40 + 48; }) << refused;
    QTest::addRow("pixel offset inside the header")
        << build([](Bmp &b) { b.pixelOffset = 20; }) << refused;
    QTest::addRow("zero width") << build([](Bmp &b) { b.width = 0; }) << refused;
    QTest::addRow("negative width") << build([](Bmp &b) { b.width = -4; }) << refused;
    // Height 0 would give no pixel bytes by itself. The four added here keep the pixel offset
    // inside the file, leaving the height as the thing that is wrong.
    QTest::addRow("zero height") << build([](Bmp &b) {
        b.height = 0;
        b.pixelBytes = 4;
    }) << refused;
    QTest::addRow("two planes") << build([](Bmp &b) { b.planes = 2; }) << refused;
    // The table of 128 entries and the four-byte rows are built to suit 7 bits, so only the depth
    // is at fault.
    QTest::addRow("7 bits per pixel") << build([](Bmp &b) { b.bitCount = 7; }) << refused;
    QTest::addRow("JPEG inside") << build([](Bmp &b) { b.compression = 4; }) << refused;
    QTest::addRow("run-length encoding of 24-bit pixels")
        << build([](Bmp &b) { b.compression = 1; }) << refused;
    // Eight bits can name 256 colours. All 300 entries, 1200 bytes, are present, so the table does
    // not run past the end either.
    QTest::addRow("300 colours") << build([](Bmp &b) {
        b.width = 2;
        b.height = 2;
        b.bitCount = 8;
        b.colours = 300;
    }) << refused;
    // A count of 0 means 256 colours, a table of 1024 bytes. Only 16 are present, and the offset
    // 70 = 14 + 40 + 16 points right after them.
    QTest::addRow("colour table past the end") << build([](Bmp &b) {
        b.width = 2;
        b.height = 2;
        b.bitCount = 8;
        b.tableBytes = 16;
        b.pixelOffset = 70;
    }) << refused;
    QTest::addRow("header size 0") << build([](Bmp &b) { b.headerSize = 0; }) << refused;
    QTest::addRow("header size 200") << build([](Bmp &b) { b.headerSize = 200; }) << refused;
    // The info header announces 0x28 = 40 bytes, but the file ends after the four that say so.
    QTest::addRow("header longer than the file")
        << QByteArray("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18) << refused;
    // Run-length data has no fixed row size, so the dimensions do not tell how many bytes must be
    // present. 4,294,836,225 pixels out of four bytes are to be refused all the same.
    QTest::addRow("run-length encoded 65535 x 65535 in 4 bytes") << build([](Bmp &b) {
        b.width = 65535;
        b.height = 65535;
        b.bitCount = 8;
        b.compression = 1;
        b.colours = 2;
        b.pixels = QByteArray("\x00\x01\x00\x01", 4);
    }) << refused;
}

// A sound file must come back byte for byte and decode to its size. A refused one must fail with
// and without the stored header, in both decodeGraphic and unwrapBitmapFile. The wrapping stands
// outside the try, so wrapBitmapFile has to accept bad files too.
void TstGraphicCodec::bitmapChecked() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    const QByteArray stored = wrapBitmapFile(file);
    if (size.isValid()) {
        QCOMPARE(unwrapBitmapFile(stored), file);
        QCOMPARE(decodeGraphic(stored).size(), size);
        return;
    }
    for (const QByteArray &value : {stored, file}) {
        try {
            decodeGraphic(value);
            QFAIL("no error raised");
        } catch (const EngineError &error) {
            QCOMPARE(error.message(), QStringLiteral("Bitmap image is not valid"));
        }
        QVERIFY_THROWS_EXCEPTION(EngineError, unwrapBitmapFile(value));
    }
}

// An empty file must stay empty when wrapped: a header with nothing after it is refused by
// unwrapBitmapFile, while an empty value means no picture.
void TstGraphicCodec::wrapAddsHeader() {
    const QByteArray bmp = bmpFile();
    const QByteArray stored = wrapBitmapFile(bmp);
    QCOMPARE(stored.left(8), header(1, 0x0100, quint32(bmp.size())));
    QCOMPARE(stored.mid(8), bmp);
    QCOMPARE(unwrapBitmapFile(stored), bmp);
    QVERIFY(wrapBitmapFile(QByteArray()).isEmpty());
}

// The formats differ in memory layout and the widths in row padding. At 24 bits, five pixels are
// 15 bytes and need one more, while four are 12 and need none.
void TstGraphicCodec::encodedValueDecodesToThePicture_data() {
    QTest::addColumn<QImage>("image");
    QTest::addRow("rgb32") << sample();
    QTest::addRow("rgb888") << sample(QImage::Format_RGB888);
    QTest::addRow("indexed") << sample(QImage::Format_Indexed8);
    QTest::addRow("opaque argb") << sample(QImage::Format_ARGB32);
    QTest::addRow("opaque premultiplied") << sample(QImage::Format_ARGB32_Premultiplied);
    QTest::addRow("one pixel") << sample().copy(0, 0, 1, 1);
    QTest::addRow("width a multiple of four") << sample().copy(0, 0, 4, 3);
}

void TstGraphicCodec::encodedValueDecodesToThePicture() {
    QFETCH(QImage, image);
    // The old bitmap form, as older atlases hold it, and the PNG every new picture is stored as.
    const QByteArray bitmap = encodeBitmapGraphic(image);
    QCOMPARE(bitmap.left(8), header(1, 0x0100, quint32(bitmap.size() - 8)));
    QCOMPARE(unwrapBitmapFile(bitmap), bitmap.mid(8));
    const QByteArray png = encodeGraphic(image);
    QCOMPARE(png.left(8), header(1, 0x0100, quint32(png.size() - 8)));
    QCOMPARE(int(graphicFormat(png)), int(GraphicFormat::Png));
    // The decoded image may have another pixel format than the one given, so both sides are
    // brought to RGB32 before they are compared.
    for (const QByteArray &value : {bitmap, png})
        QCOMPARE(decodeGraphic(value).convertToFormat(QImage::Format_RGB32),
                 image.convertToFormat(QImage::Format_RGB32));
    // A null image becomes an empty value, the same form that decodeGraphic turns back into a null
    // image.
    QVERIFY(encodeGraphic(QImage()).isEmpty());
    QVERIFY(encodeBitmapGraphic(QImage()).isEmpty());
}

// Coverage 128 of 255 over white gives 200 * 128 / 255 + 127 = 227 for the first half-covered
// pixel's red, 177 for its green and 127 for its blue.
void TstGraphicCodec::transparencyIsLaidOnWhite() {
    struct Pixel {
        QRgb given;
        QColor stored;
    };
    // Half covered: each channel is half its own value and half white's, to within rounding.
    const Pixel pixels[] = {
        {qRgba(0, 0, 0, 0), QColor(Qt::white)},
        {qRgba(10, 20, 30, 255), QColor(10, 20, 30)},
        {qRgba(200, 100, 0, 128), QColor(227, 177, 127)},
        {qRgba(0, 0, 0, 128), QColor(127, 127, 127)},
    };
    for (const QImage::Format format :
         {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888}) {
        // The pixels are set in plain ARGB32 and converted afterwards, so each format starts from
        // the same colours.
        QImage image(int(std::size(pixels)), 1, QImage::Format_ARGB32);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, 0, pixels[x].given);
        const QImage stored = decodeGraphic(encodeBitmapGraphic(image.convertToFormat(format)));
        for (int x = 0; x < image.width(); ++x) {
            const QColor got = stored.pixelColor(x, 0);
            const QColor want = pixels[x].stored;
            // One step of difference is allowed because premultiplying rounds the channels to
            // whole numbers.
            QVERIFY2(
                qAbs(got.red() - want.red()) <= 1 && qAbs(got.green() - want.green()) <= 1 &&
                    qAbs(got.blue() - want.blue()) <= 1,
                qPrintable(
                    QStringLiteral("format %1, pixel %2: %3").arg(format).arg(x).arg(got.name())));
        }
    }
}

void TstGraphicCodec::decodeTakesAValueWithOrWithoutHeader() {
    QVERIFY(decodeGraphic(QByteArray()).isNull());
    QCOMPARE(decodeGraphic(wrapBitmapFile(bmpFile())).pixel(1, 1), qRgb(0, 0, 255));
    // A value stored without the header is still shown.
    QCOMPARE(decodeGraphic(bmpFile()).pixel(1, 1), qRgb(0, 0, 255));
    // The "BM" mark alone does not make a bitmap.
    QVERIFY_THROWS_EXCEPTION(EngineError, decodeGraphic(QByteArray("BMgarbage")));
}

void TstGraphicCodec::storedFormsDecode_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("tolerance"); // per channel: JPEG and lossy WebP are near, not exact

    // 40 x 20 is also the size storedFormsDecode() expects, so the two must be changed together.
    const QImage image = halves({40, 20});
    QTest::addRow("JPEG") << wrapGraphic(fileBytes(image, "jpeg")) << int(GraphicFormat::Jpeg)
                          << 40;
    QTest::addRow("PNG") << wrapGraphic(fileBytes(image, "png")) << int(GraphicFormat::Png) << 0;
    QTest::addRow("WebP") << wrapGraphic(fileBytes(image, "webp")) << int(GraphicFormat::WebP)
                          << 40;
    QTest::addRow("old bitmap") << wrapBitmapFile(fileBytes(image, "bmp"))
                                << int(GraphicFormat::Bitmap) << 0;
    QTest::addRow("PNG without header") << fileBytes(image, "png") << int(GraphicFormat::Png) << 0;
}

void TstGraphicCodec::storedFormsDecode() {
    QFETCH(QByteArray, stored);
    QFETCH(int, format);
    QFETCH(int, tolerance);
    QCOMPARE(int(graphicFormat(stored)), format);
    QCOMPARE(graphicSize(stored), QSize(40, 20));
    const QImage decoded = decodeGraphic(stored);
    QCOMPARE(decoded.size(), QSize(40, 20));
    const auto near = [&](QPoint at, QColor want) {
        const QColor got = decoded.pixelColor(at);
        return qAbs(got.red() - want.red()) <= tolerance &&
               qAbs(got.green() - want.green()) <= tolerance &&
               qAbs(got.blue() - want.blue()) <= tolerance;
    };
    // Both points lie 15 pixels from the seam at x = 20, clear of the colours that lossy
    // compression mixes there.
    QVERIFY(near({5, 10}, Qt::red));
    QVERIFY(near({35, 10}, Qt::blue));
    QCOMPARE(int(graphicFormat(QByteArray())), int(GraphicFormat::None));
    QVERIFY(!graphicSize(QByteArray()).isValid());
}

// The box is an upper bound for both sides, and the tighter side sets the scale. For 400 x 100 in
// 1000 x 50 the height halves the picture to 200 x 50.
void TstGraphicCodec::scaledDecodeKeepsProportions_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QSize>("scaledTo");
    QTest::addColumn<QSize>("decoded");

    const QByteArray jpeg = wrapGraphic(fileBytes(halves({400, 100}), "jpeg"));
    const QByteArray png = wrapGraphic(fileBytes(halves({400, 100}), "png"));
    const QByteArray bitmap = wrapBitmapFile(fileBytes(halves({400, 100}), "bmp"));
    QTest::addRow("JPEG into a square") << jpeg << QSize(100, 100) << QSize(100, 25);
    QTest::addRow("JPEG into a tall box") << jpeg << QSize(200, 1000) << QSize(200, 50);
    QTest::addRow("PNG, height decides") << png << QSize(1000, 50) << QSize(200, 50);
    QTest::addRow("old bitmap") << bitmap << QSize(100, 100) << QSize(100, 25);
    // A box larger than the picture leaves it at 400 x 100.
    QTest::addRow("never enlarged") << png << QSize(4000, 4000) << QSize(400, 100);
    QTest::addRow("one side fits already") << png << QSize(800, 50) << QSize(200, 50);
    QTest::addRow("no size: own size") << jpeg << QSize() << QSize(400, 100);
    // Scaled to width 2, the height would be half a pixel; it is kept at 1 so that the image does
    // not vanish.
    QTest::addRow("sliver stays a pixel high") << png << QSize(2, 2) << QSize(2, 1);
}

void TstGraphicCodec::scaledDecodeKeepsProportions() {
    QFETCH(QByteArray, stored);
    QFETCH(QSize, scaledTo);
    QFETCH(QSize, decoded);
    const QImage image = decodeGraphic(stored, scaledTo);
    QCOMPARE(image.size(), decoded);
    // Scaled, not cropped: both halves are still there.
    QVERIFY(qRed(image.pixel(0, image.height() / 2)) > 200);
    // The bound of 200 leaves room for JPEG loss and for the smoothing that scaling brings.
    QVERIFY(qBlue(image.pixel(image.width() - 1, image.height() / 2)) > 200);
}

void TstGraphicCodec::orientationTagTurnsThePictureUpright() {
    // Stored 40 x 20 with the tag "turn a quarter clockwise": shown 20 x 40, red on top.
    const QByteArray stored =
        wrapGraphic(fileBytes(halves({40, 20}), "jpeg", QImageIOHandler::TransformationRotate90));
    // The size must be reported as shown, with the sides swapped, so that it agrees with the
    // decoded image.
    QCOMPARE(graphicSize(stored), QSize(20, 40));
    const QImage shown = decodeGraphic(stored);
    QCOMPARE(shown.size(), QSize(20, 40));
    QVERIFY(qRed(shown.pixel(10, 5)) > 200);
    QVERIFY(qBlue(shown.pixel(10, 35)) > 200);
    // The box applies to the upright picture: 20 x 40 fits 10 x 10 as 5 x 10, where rows 0 to 4
    // are red and 5 to 9 blue.
    const QImage small = decodeGraphic(stored, {10, 10});
    QCOMPARE(small.size(), QSize(5, 10));
    QVERIFY(qRed(small.pixel(2, 1)) > 200);
    QVERIFY(qBlue(small.pixel(2, 8)) > 200);
}

void TstGraphicCodec::refusedBeforeDecoding_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("message"); // the start of the error's message

    const QString tooLarge = QStringLiteral("The picture of %1 x %2 pixels is larger than the 100 "
                                            "megapixels a picture may have");
    const QByteArray bomb = pngDeclaring(100'000, 100'000);
    QTest::addRow("%d-byte PNG declaring 100,000 x 100,000", int(bomb.size()))
        << wrapGraphic(bomb) << tooLarge.arg(100'000).arg(100'000);
    // 10,000 x 10,001 is 100,010,000 pixels, a single row above the limit.
    QTest::addRow("one pixel over the limit")
        << wrapGraphic(pngDeclaring(10'000, 10'001)) << tooLarge.arg(10'000).arg(10'001);
    const QByteArray jpeg = fileBytes(halves({64, 64}), "jpeg");
    QTest::addRow("JPEG cut inside its header")
        << wrapGraphic(jpeg.left(100)) << QStringLiteral("The JPEG picture is damaged");
    QTest::addRow("JPEG cut in its picture data")
        << wrapGraphic(jpeg.left(jpeg.size() / 2)) << QStringLiteral("The JPEG picture is damaged");
    QByteArray png = fileBytes(halves({64, 64}), "png");
    QTest::addRow("PNG cut short")
        << wrapGraphic(png.left(png.size() / 2)) << QStringLiteral("The PNG picture is damaged");
    // indexOf finds the chunk's type, whose four letters come before the data, so + 8 is the fifth
    // data byte. Changing it makes the chunk's checksum wrong. The row above took its copy before
    // this change.
    png[png.indexOf("IDAT") + 8] = char(png[png.indexOf("IDAT") + 8] ^ 0x55);
    QTest::addRow("PNG with a damaged chunk")
        << wrapGraphic(png) << QStringLiteral("The PNG picture is damaged");
    // The RIFF length of 4 covers just the word "WEBP", so the container is complete but holds no
    // picture chunk.
    QTest::addRow("WebP signature, nothing else")
        << wrapGraphic(QByteArray("RIFF\x04\0\0\0WEBP", 12))
        << QStringLiteral("The WEBP picture is damaged");
}

void TstGraphicCodec::refusedBeforeDecoding() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, message);
    try {
        // A small target size must not get a picture past the limit; the declared size is what
        // counts.
        decodeGraphic(stored, {256, 256});
        QFAIL("no error raised");
    } catch (const EngineError &error) {
        QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
    }
    // An oversized picture is refused already when its size is asked for. The damaged ones are not
    // put to graphicSize here.
    if (message.contains(QLatin1String("megapixels")))
        QVERIFY_THROWS_EXCEPTION(EngineError, graphicSize(stored));
}

// QImage works without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TstGraphicCodec)
#include "tst_graphiccodec.moc"
