/*
 * Checks the conversion between Windows-1252 bytes and QString, and the reading and writing of
 * whole text files as lists of lines. Decoding, encoding and splitting are tested on byte arrays
 * in memory, while the writing tests each make a temporary directory of their own. The tests share
 * no state, so they can run in any order.
 */
#include "platform/ansitext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta::platform;

class TstAnsiText : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString text = decodeAnsi(all);
        QCOMPARE(text.size(), 256);
        // 0x80 tells Windows-1252 from Latin-1, where it is the control character U+0080. 0xE6 is
        // the same letter in both.
        QCOMPARE(text.at(0x80), QChar(0x20AC)); // euro sign
        QCOMPARE(text.at(0xE6), QChar(u'æ'));
        QByteArray back;
        QVERIFY(encodeAnsi(text, back));
        QCOMPARE(back, all);
    }

    void linesSplit_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::addRow("CR LF") << QByteArray("a\r\nb\r\nc\r\n") << abc;
        QTest::addRow("LF") << QByteArray("a\nb\nc\n") << abc;
        QTest::addRow("CR") << QByteArray("a\rb\rc\r") << abc;
        QTest::addRow("no final line end") << QByteArray("a\r\nb\r\nc") << abc;
        QTest::addRow("mixed") << QByteArray("a\rb\nc\r\n") << abc;
        // The length is given because QByteArray would otherwise stop at the NUL itself: 9 bytes
        // of lines, the NUL, then "d", CR and LF make 13.
        QTest::addRow("NUL ends the text") << QByteArray("a\r\nb\r\nc\r\n\0d\r\n", 13) << abc;
        QTest::addRow("empty line is a row")
            << QByteArray("a\r\n\r\nc")
            << QStringList{QStringLiteral("a"), {}, QStringLiteral("c")};
        // Only CR followed by LF counts as one break; the other way round leaves an empty line
        // between them.
        QTest::addRow("LF CR is two breaks")
            << QByteArray("a\n\rc") << QStringList{QStringLiteral("a"), {}, QStringLiteral("c")};
        QTest::addRow("spaces kept") << QByteArray(" a \r\n") << QStringList{QStringLiteral(" a ")};
        QTest::addRow("empty file") << QByteArray() << QStringList{};
        // The b is written as \x62 because a plain b after \xe5 would be read as another hex digit
        // of the escape.
        QTest::addRow("single byte letters")
            << QByteArray("bl\xe5\x62\xe6r\r\n") << QStringList{QStringLiteral("blåbær")};
    }
    void linesSplit() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(splitAnsiLines(bytes), lines);
    }

    void writingEndsEveryLineWithCrLf() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        writeAnsiLines(path, {QStringLiteral("Small             20 -   30 µm"), QString(),
                              QStringLiteral("æ")});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Small             20 -   30 \xb5m\r\n\r\n\xe6\r\n"));
    }

    void writingRefusesWhatTheCodePageCannotHold() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        writeAnsiLines(path, {QStringLiteral("old")});
        try {
            writeAnsiLines(path, {QStringLiteral("ok"), QStringLiteral("花粉")});
            QFAIL("a character outside Windows-1252 must be refused");
        } catch (const TextFileError &e) {
            QVERIFY(e.message().contains(QStringLiteral("Line 2")));
        }
        // The refused list had a good first line, yet none of it may reach the file: the old
        // content must still be there in full.
        QCOMPARE(readAnsiLines(path), QStringList{QStringLiteral("old")});
    }

    void readingAMissingFileNamesIt() {
        try {
            readAnsiLines(QStringLiteral("/nonexistent/Wlang32.45"));
            QFAIL("reading a missing file must fail");
        } catch (const TextFileError &e) {
            QVERIFY(e.message().contains(QStringLiteral("/nonexistent/Wlang32.45")));
        }
    }
};

QTEST_GUILESS_MAIN(TstAnsiText)
#include "tst_ansitext.moc"
