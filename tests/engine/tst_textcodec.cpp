/*
 * Checks the encoding of text to UTF-8 under a byte limit and the strict reading back of such
 * bytes. Both tests are driven by tables: Qt Test runs the _data slot to fill in the rows, then
 * the slot of the same name once for each row, where QFETCH must use the column names and types
 * declared there. The two subjects meet in cut(), which also puts the encoder's result through the
 * validator and the decoder.
 */
#include "engine/textcodec.h"

#include <QTest>

using namespace florasta::engine;

class TstTextCodec : public QObject {
    Q_OBJECT
private slots:
    void cut_data();
    void cut();
    void wellFormed_data();
    void wellFormed();
};

void TstTextCodec::cut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QByteArray>("stored");

    QTest::addRow("30 ASCII letters fit 30")
        << QString(30, QLatin1Char('a')) << 30 << QByteArray(30, 'a');
    QTest::addRow("ASCII cut at the limit") << QStringLiteral("abcdef") << 4 << QByteArray("abcd");
    // "æ" is two bytes: at 29 letters of which one is æ the text needs 30 bytes.
    QTest::addRow("two-byte letter fits exactly")
        << QStringLiteral("æ") + QString(28, QLatin1Char('b')) << 30
        << QByteArray("\xC3\xA6") + QByteArray(28, 'b');
    // 29 + 2 = 31 bytes. Cutting at byte 30 would keep 0xC3 without its continuation byte, so the
    // whole letter goes and 29 bytes are left.
    QTest::addRow("two-byte letter not split")
        << QString(29, QLatin1Char('b')) + QStringLiteral("ø") << 30 << QByteArray(29, 'b');
    QTest::addRow("three-byte character not split")
        << QStringLiteral("ab€") << 4 << QByteArray("ab");
    QTest::addRow("four-byte character not split")
        << QStringLiteral("a") + QString::fromUcs4(U"\U0001F41D") << 4 << QByteArray("a");
    QTest::addRow("four-byte character fits")
        << QString::fromUcs4(U"\U0001F41D") << 4 << QByteArray("\xF0\x9F\x90\x9D");
    // A limit of 0 means no limit. The literal is in two pieces because a hex escape takes in all
    // the hex digits that follow: \xA5b would be read as one number.
    QTest::addRow("no limit") << QStringLiteral("Blåbær") << 0
                              << QByteArray("Bl\xC3\xA5"
                                            "b\xC3\xA6r");
}

void TstTextCodec::cut() {
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QByteArray, stored);
    const QByteArray result = encodeUtf8Cut(text, maxBytes);
    QCOMPARE(result, stored);
    // Comes before the prefix check, which proves nothing for ill-formed bytes: they decode to an
    // empty string, and any text starts with that.
    QVERIFY(isWellFormedUtf8(result));
    QVERIFY(text.startsWith(decodeUtf8Strict(result)));
}

void TstTextCodec::wellFormed_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    QTest::addRow("empty") << QByteArray() << true;
    QTest::addRow("ASCII") << QByteArray("Heather") << true;
    QTest::addRow("Danish letters") << QByteArray("R\xC3\xB8"
                                                  "d kl\xC3\xB8ver")
                                    << true;
    // U+10FFFF, the last valid code point; the row at the end of the table is U+110000, one past
    // it.
    QTest::addRow("largest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    // An æ of a single-byte code page followed by a letter.
    QTest::addRow("single-byte letter before a letter") << QByteArray("Bl\xE6r") << false;
    QTest::addRow("single-byte letter at the end") << QByteArray("Bl\xE6") << false;
    QTest::addRow("stray continuation byte") << QByteArray("a\x80") << false;
    QTest::addRow("truncated sequence") << QByteArray("\xE2\x82") << false;
    QTest::addRow("overlong two-byte") << QByteArray("\xC0\xAF") << false;
    QTest::addRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
    QTest::addRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::addRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
}

void TstTextCodec::wellFormed() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isWellFormedUtf8(bytes), valid);
    // The decoder gives an empty string both for ill-formed bytes and for no bytes, so its result
    // alone does not tell the two apart.
    QCOMPARE(decodeUtf8Strict(bytes).isEmpty(), !valid || bytes.isEmpty());
}

QTEST_GUILESS_MAIN(TstTextCodec)
#include "tst_textcodec.moc"
