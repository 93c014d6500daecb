/*
 * Writes small Paradox tables with their blob files into a temporary directory, reads them back
 * and compares each value with what went in. Nearly everything passes through readAll, which walks
 * the records, fetches memos and pictures from the blob file and lets LegacyError out when a file
 * is refused. The tests share one directory and one pair of file names, so a test has to write its
 * table before it reads. Damage is done to a good pair of files after writing: by cutting,
 * deleting or patching for the named cases, and by a seeded random generator for the long run.
 */
#include "legacy/blobfile.h"
#include "legacy/fieldvalues.h"
#include "legacy/paradoxtable.h"

#include "paradoxfixture.h"
#include "support/files.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

using namespace florasta::legacy;
using namespace florasta::testing;

namespace {

// A small table with one of each kind of stored value: text, a number, a logical value, memos
// in the record and in both kinds of blob block, a picture in a block of its own.
const QList<ParadoxColumn> &smallFields() {
    // The order matters, since tests address fields by position: 0 is the number, 3 the memo, 4
    // the picture. The blob sizes include a 10-byte pointer at the end, so the memo keeps 110 - 10
    // = 100 bytes in the record and the picture 11 - 10 = 1.
    static const QList<ParadoxColumn> fields = {
        {"Lbr", pxfAutoInc, 4},         {"plant", pxfAlpha, 30},
        {"Pollenplant", pxfLogical, 1}, {"comments", pxfMemoBLOb, 110},
        {"PlantPic", pxfGraphic, 11},
    };
    return fields;
}

// Repeats a run of 23 values from the seed: pattern(25, 'a') is a to w, then a, b. As 23 shares no
// factor with the block sizes, data taken from a wrong block does not match by chance, and the
// seeds 'a' and 'A' give runs without a common letter. A size of 0 gives an empty array.
QByteArray pattern(int size, char seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 23);
    return bytes;
}

// Everything a table holds, read the way the import reads it; raises LegacyError.
QList<QByteArrayList> readAll(const QString &db, const QString &mb) {
    // The table is opened before the blob file, so when both are damaged the table's message is
    // the one raised.
    ParadoxTable table(db);
    BlobFile blobs(mb);
    QList<QByteArrayList> rows;
    auto records = table.records();
    QByteArrayView record;
    while (records.next(record)) {
        QByteArrayList row;
        for (const ParadoxField &field : table.fields()) {
            // The slice covers the whole stored field. For a blob that means leader and pointer
            // together, and BlobPointer::of takes them apart. sliced does not clip, so offset and
            // size have to lie within the record.
            const QByteArrayView bytes = record.sliced(field.offset, field.size);
            if (field.type == quint8(ParadoxType::Memo) ||
                field.type == quint8(ParadoxType::Graphic))
                row << blobs.read(BlobPointer::of(bytes));
            else if (field.type == quint8(ParadoxType::Alpha))
                row << alphaValue(bytes);
            else if (field.type == quint8(ParadoxType::Logical))
                row << QByteArray::number(logicalValue(bytes).value_or(false));
            else
                row << QByteArray::number(integerValue(bytes).value_or(-1));
        }
        rows << row;
    }
    return rows;
}

} // namespace

// The reader of the old table and blob files: values as stored, in the table's order, and a
// message (never a crash or a read past the end) for a damaged file.
class TstParadoxReader : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test and again before each data row. The paths stay the same,
    // so later rows overwrite the files of earlier ones.
    void init() {
        QVERIFY(dir.isValid());
        db = dir.filePath(QStringLiteral("Floratab.db"));
        mb = dir.filePath(QStringLiteral("Floratab.mb"));
    }

    void recordsInTheirOrderAcrossBlocks() {
        // 300 records take several data blocks, linked one to the next.
        QList<ParadoxRow> rows;
        // Numbers start at 1, so the row at index i holds number i + 1. The logical value is true
        // for even numbers, which makes neighbouring records differ in it.
        for (int i = 1; i <= 300; ++i)
            rows << ParadoxRow{i, QByteArray("Plant ") + QByteArray::number(i), i % 2 == 0,
                               QVariant(), QVariant()};
        QVERIFY(writeParadoxTable(db, smallFields(), rows));
        ParadoxTable table(db);
        QCOMPARE(table.recordCount(), 300);
        QCOMPARE(table.codePage(), 1252);
        // The column is declared as "plant", so this also checks that names are found whatever
        // their case. Its offset is 4 because the number before it takes 4 bytes.
        QCOMPARE(table.field(QStringLiteral("PLANT"))->offset, 4);
        const QList<QByteArrayList> read = readAll(db, mb);
        QCOMPARE(read.size(), 300);
        for (int i = 0; i < 300; ++i) {
            QCOMPARE(read[i][0], QByteArray::number(i + 1));
            QCOMPARE(read[i][1], QByteArray("Plant ") + QByteArray::number(i + 1));
            // A logical value comes back from readAll as "1" or "0": index 0 is plant 1, which is
            // odd, so "0" is expected.
            QCOMPARE(read[i][2], QByteArray::number((i + 1) % 2 == 0));
        }
    }

    // The lengths sit on both sides of what the record can hold, 100 bytes of memo and 1 of
    // picture, and then move into the blob file, first to blocks shared by several values and then
    // to blocks of their own. 70000 is also more than a 16-bit length can express.
    void blobsOfEveryLength_data() {
        QTest::addColumn<int>("memo");
        QTest::addColumn<int>("picture");
        QTest::addRow("empty") << 0 << 0;
        QTest::addRow("memo filling its leader") << 100 << 1;
        QTest::addRow("memo one byte past its leader") << 101 << 40;
        QTest::addRow("memo in a shared block") << 2000 << 2048;
        QTest::addRow("both in blocks of their own") << 5000 << 70000;
    }
    void blobsOfEveryLength() {
        QFETCH(int, memo);
        QFETCH(int, picture);
        const QByteArray memoBytes = pattern(memo, 'a');
        const QByteArray pictureBytes = pattern(picture, 'A');
        // Two records, so the second's values share blocks with the first's.
        QVERIFY(writeParadoxTable(db, smallFields(),
                                  {{1, "One", true, memoBytes, pictureBytes},
                                   {2, "Two", false, memoBytes, pictureBytes}}));
        // Both records were given the same bytes, so one comparison serves for both, and a value
        // fetched from its neighbour's place at a wrong offset shows up.
        const QList<QByteArrayList> read = readAll(db, mb);
        QCOMPARE(read.size(), 2);
        for (const QByteArrayList &row : read) {
            QCOMPARE(row[3], memoBytes);
            QCOMPARE(row[4], pictureBytes);
        }
    }

    // With no records the first call of next has to return false, although header and fields are
    // there and both files are opened.
    void emptyTable() {
        QVERIFY(writeParadoxTable(db, smallFields(), {}));
        QCOMPARE(readAll(db, mb).size(), 0);
    }

    // The first column says what to do to the files. After "db:" or "mb:" a number from 0 up is
    // the new length, a negative one the bytes to take off the end, and "none" deletes the file.
    // The other words choose a patch. The second column is a piece of the expected message, so a
    // row passes only if the intended check refused the file.
    void damagedFiles_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::addRow("table cut in its header") << "db:100"
                                                 << "does not fit the file";
        QTest::addRow("table cut in its records") << "db:-200"
                                                  << "the file is cut short";
        QTest::addRow("table of no bytes") << "db:0"
                                           << "shorter than a table header";
        QTest::addRow("blob file cut in a picture") << "mb:-3000"
                                                    << "lie past its end";
        QTest::addRow("blob file missing") << "mb:none"
                                           << "the blob file is missing";
        QTest::addRow("picture pointer past the end") << "pointer:past"
                                                      << "points past its end";
        QTest::addRow("picture pointer to a slot past 64") << "pointer:slot"
                                                           << "slot 80";
        QTest::addRow("picture longer than its block says") << "pointer:length"
                                                            << "where the table expects";
        QTest::addRow("more records counted than held") << "count"
                                                        << "counts 9 records";
        QTest::addRow("block linked to itself") << "loop"
                                                << "in a circle";
    }
    void damagedFiles() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QVERIFY(writeParadoxTable(db, smallFields(),
                                  {{1, "One", true, pattern(300, 'a'), pattern(9000, 'A')},
                                   {2, "Two", true, QVariant(), pattern(9000, 'B')}}));
        // The pointer begins after the picture's single leader byte. Its first four bytes give the
        // place in the blob file, with the slot in the lowest byte, and the length follows four
        // bytes on.
        const qint64 picture = firstRecordFieldAt(db, smallFields(), 4) + 1; // past its leader
        const QStringList how = damage.split(u':');
        if (how[0] == u"db" || how[0] == u"mb") {
            const QString file = how[0] == u"db" ? db : mb;
            if (how[1] == u"none") {
                QVERIFY(QFile::remove(file));
            } else {
                const qint64 cut = how[1].toLongLong();
                // "db:-200" gives the size minus 200, while "db:0" is not negative and empties the
                // file.
                QVERIFY(QFile::resize(file, cut >= 0 ? cut : QFileInfo(file).size() + cut));
            }
        } else if (damage == u"pointer:past") {
            // Stored low byte first, this is 0x7F0000FF, a place about 2 GB into a file of some
            // kilobytes.
            patchFile(db, picture, QByteArray("\xFF\x00\x00\x7F", 4));
        } else if (damage == u"pointer:slot") {
            // Replaces just the slot byte: 0x50 is 80, the number the message has to name.
            patchFile(db, picture, QByteArray("\x50", 1));
        } else if (damage == u"pointer:length") {
            // 0x2329 is 9001, one more than the 9000 bytes written, so the length disagrees with
            // the block by the least possible amount.
            patchFile(db, picture + 4, QByteArray("\x29\x23\x00\x00", 4));
        } else if (damage == u"count") {
            // Changes the low byte of the record count in the header from 2 to 9, while the blocks
            // still hold two records.
            patchFile(db, 6, QByteArray("\x09", 1));
        } else if (damage == u"loop") {
            // The first data block's next link names the block itself.
            patchFile(db, firstRecordFieldAt(db, smallFields(), 0) - 6, QByteArray("\x01", 1));
        }
        // Only LegacyError counts as a refusal. Any other exception leaves the function and fails
        // the test.
        try {
            readAll(db, mb);
            QFAIL("the damage went unnoticed");
        } catch (const LegacyError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    void codePages_data() {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The literals are split after some escapes because a hex escape takes in every hex digit
        // that follows: "\xF8dkl" would swallow the d.
        QTest::addRow("Windows") << 1252
                                 << QByteArray("R\xF8"
                                               "dkl\xF8ver \xE6\xE5\xC6\xD8\xC5")
                                 << QStringLiteral("Rødkløver æåÆØÅ");
        QTest::addRow("DOS Nordic") << 865
                                    << QByteArray("R\x9B"
                                                  "dkl\x9B"
                                                  "ver \x91\x86\x92\x9D\x8F")
                                    << QStringLiteral("Rødkløver æåÆØÅ");
        QTest::addRow("DOS Latin 1") << 850
                                     << QByteArray("R\x9B"
                                                   "dkl\x9B"
                                                   "ver \x91\x86\x92\x9D\x8F")
                                     << QStringLiteral("Rødkløver æåÆØÅ");
        // This page has no ø or Ø, their places being taken by currency signs, so the row uses
        // other letters than the Nordic one.
        QTest::addRow("DOS US") << 437 << QByteArray("\x91\x86\x92\x8F \x81\x94\x84")
                                << QStringLiteral("æåÆÅ üöä");
    }
    void codePages() {
        QFETCH(int, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QVERIFY(isKnownCodePage(codePage));
        QCOMPARE(decodeCodePage(bytes, codePage).value_or(QString()), text);
    }

    void unknownCodePage() {
        QVERIFY(!isKnownCodePage(1250));
        // "abc" is the same in practically every code page, so the refusal must come from the page
        // number and not from the bytes.
        QVERIFY(!decodeCodePage("abc", 1250));
    }

    // Random damage anywhere in either file: each read ends with the records or a message.
    void mutations() {
        // The sizes give the damage something of each kind to hit: memos and pictures in shared
        // blocks, one picture in blocks of its own, and a blank memo.
        QVERIFY(writeParadoxTable(db, smallFields(),
                                  {{1, "One", true, pattern(150, 'a'), pattern(5000, 'A')},
                                   {2, "Two", false, pattern(2000, 'b'), pattern(300, 'B')},
                                   {3, "Three", true, QVariant(), pattern(20, 'C')}}));
        QFile dbFile(db);
        QFile mbFile(mb);
        QVERIFY(dbFile.open(QIODevice::ReadOnly) && mbFile.open(QIODevice::ReadOnly));
        const QByteArray dbBytes = dbFile.readAll();
        const QByteArray mbBytes = mbFile.readAll();
        // The bytes that matter most (header, block links, records, blob blocks' heads) are
        // hit more often than the padding around them.
        const QList<QPair<qint64, qint64>> hot = {{0, 0x200}, {0x800, 0x800 + 0x200}};
        // The fixed seed repeats the same sequence in each run, so a round that fails can be
        // reproduced. Adding or removing a draw below changes all the rounds after it.
        QRandomGenerator random(20261217);
        int refused = 0;
        constexpr int Rounds = 3000;
        for (int round = 0; round < Rounds; ++round) {
            QByteArray d = dbBytes;
            QByteArray m = mbBytes;
            // One round damages one file: the blob file in about a third of the rounds, otherwise
            // the table. The address comparisons below tell which one was chosen.
            QByteArray &target = random.bounded(3) == 0 ? m : d;
            const int changes = 1 + random.bounded(4);
            for (int c = 0; c < changes; ++c) {
                int at = random.bounded(int(target.size()));
                if (&target == &d && random.bounded(2) == 0) {
                    const auto &range = hot[random.bounded(int(hot.size()))];
                    // The ranges exclude their end and must lie inside the table file, because
                    // indexing does not make the array longer.
                    at = int(range.first) + random.bounded(int(range.second - range.first));
                } else if (&target == &m && random.bounded(2) == 0) {
                    // Picks a whole 4096-byte block and one of its first 16 bytes: block 2 and
                    // byte 5 give 8197.
                    at = random.bounded(int(target.size() / 4096)) * 4096 + random.bounded(16);
                }
                // The new value may equal the old one or land in padding or picture data, so a
                // round without a refusal is no failure.
                target[at] = char(random.bounded(256));
            }
            if (random.bounded(10) == 0)
                target.truncate(random.bounded(int(target.size())));
            // New names each round: rewriting one file in place makes the file system write
            // it out to the disk every time.
            const QString damagedDb = dir.filePath(QStringLiteral("d%1.db").arg(round));
            const QString damagedMb = dir.filePath(QStringLiteral("d%1.mb").arg(round));
            florasta::support::writeFile(damagedDb, d);
            florasta::support::writeFile(damagedMb, m);
            // The records read are thrown away, since a changed byte may be a valid value. What is
            // tested is that reading ends normally or with LegacyError.
            try {
                readAll(damagedDb, damagedMb);
            } catch (const LegacyError &) {
                ++refused;
            }
            // Removed at once, or the directory would gather 6000 files by the last round.
            QFile::remove(damagedDb);
            QFile::remove(damagedMb);
        }
        // The damage was found often enough that the rounds reached the checks.
        QVERIFY2(refused > Rounds / 10, qPrintable(QString::number(refused)));
    }

private:
    QTemporaryDir dir;
    QString db;
    QString mb;
};

QTEST_GUILESS_MAIN(TstParadoxReader)
#include "tst_paradoxreader.moc"
