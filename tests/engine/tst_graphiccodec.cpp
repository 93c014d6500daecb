#include "engine/engineerror.h"
#include "engine/graphiccodec.h"

#include <QBuffer>
#include <QTest>
#include <QtEndian>

using namespace florasta::engine;

namespace {

QByteArray header(quint16 count, quint16 type, quint32 length) {
    QByteArray bytes(8, '\0');
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian(count, p);
    qToLittleEndian(type, p + 2);
    qToLittleEndian(length, p + 4);
    return bytes;
}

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

} // namespace

class TstGraphicCodec : public QObject {
    Q_OBJECT
private slots:
    void unwrap_data();
    void unwrap();
    void wrapAddsHeader();
    void pictureRoundTrip();
};

void TstGraphicCodec::unwrap_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("file"); // null: "Bitmap image is not valid"

    const QByteArray bmp = QByteArray("BM") + QByteArray(20, 'x');
    const quint32 n = quint32(bmp.size());
    QTest::addRow("empty is no picture") << QByteArray() << QByteArray("");
    QTest::addRow("header skipped") << header(1, 0x0100, n) + bmp << bmp;
    QTest::addRow("no header") << bmp << bmp;
    QTest::addRow("length one short: whole value")
        << header(1, 0x0100, n - 1) + bmp << QByteArray();
    QTest::addRow("count 2: whole value") << header(2, 0x0100, n) + bmp << QByteArray();
    QTest::addRow("other type: whole value") << header(1, 0x0200, n) + bmp << QByteArray();
    QTest::addRow("header alone, nothing after") << header(1, 0x0100, 0) << QByteArray("");
    QTest::addRow("seven bytes are never a header")
        << QByteArray("BM\0\0\0\0\0", 7) << QByteArray("BM\0\0\0\0\0", 7);
    QTest::addRow("not a bitmap after the header")
        << header(1, 0x0100, 4) + QByteArray("GIF8") << QByteArray();
    QTest::addRow("JPEG without header") << QByteArray("\xFF\xD8\xFF\xE0") << QByteArray();
}

void TstGraphicCodec::unwrap() {
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, file);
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

void TstGraphicCodec::wrapAddsHeader() {
    const QByteArray bmp = bmpFile();
    const QByteArray stored = wrapBitmapFile(bmp);
    QCOMPARE(stored.left(8), header(1, 0x0100, quint32(bmp.size())));
    QCOMPARE(stored.mid(8), bmp);
    QCOMPARE(unwrapBitmapFile(stored), bmp);
    QVERIFY(wrapBitmapFile(QByteArray()).isEmpty());
}

void TstGraphicCodec::pictureRoundTrip() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    image.setPixel(2, 1, qRgb(10, 20, 30));
    const QImage back = decodeGraphic(encodeGraphic(image));
    QCOMPARE(back.size(), image.size());
    QCOMPARE(back.pixel(2, 1), image.pixel(2, 1));
    QVERIFY(decodeGraphic(QByteArray()).isNull());
    // A value stored without the header is still shown.
    QCOMPARE(decodeGraphic(bmpFile()).pixel(1, 1), qRgb(0, 0, 255));
    QVERIFY_THROWS_EXCEPTION(EngineError, decodeGraphic(QByteArray("BMgarbage")));
}

QTEST_GUILESS_MAIN(TstGraphicCodec)
#include "tst_graphiccodec.moc"
