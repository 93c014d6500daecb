/*
 * Tests importLegacyAtlas() directly: old tables are written with the Paradox fixture, imported,
 * and the new atlas is read back by SQL. Each test gets a fresh temporary directory from init(),
 * with "old" created and the target only named. The tests compare records, values, notes and
 * pictures, and for damage, an atlas already there or a cancelled run they check that the target
 * holds just what it held before. Where a table has to be damaged or given another code page, that
 * happens after writing and before the import.
 */
#include "legacy/legacyimport.h"
#include "legacy/paradoxtable.h"

#include "engine/connection.h"
#include "engine/graphiccodec.h"
#include "engine/statement.h"

#include "paradoxfixture.h"
#include "support/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

using namespace florasta;
using namespace florasta::legacy;
using namespace florasta::testing;

namespace {

QByteArray bitmap(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // Sets one pixel in each column, so the picture is not of one colour and a mix-up of rows or
    // columns would show. In a picture 240 high, x = 300 lands in row 60 with red 44 and blue 211.
    for (int x = 0; x < width; ++x)
        image.setPixel(x, x % height, qRgb(x % 256, 0, 255 - x % 256));
    return engine::encodeBitmapGraphic(image);
}

QByteArray hashOf(const QString &path) {
    return QCryptographicHash::hash(support::fileBytes(path), QCryptographicHash::Sha256);
}

// Every row of the new atlas: column name to value, in record number order.
QList<QHash<QString, engine::SqlValue>> atlasRows(const QString &atlas) {
    const auto db = engine::Connection::openFile(atlas, engine::Connection::Mode::ReadOnly);
    // The order by Lbr lets tests use an index as the record's place: with numbers 10, 15, 20 and
    // 25, index 3 is record 25.
    engine::Statement select(*db, QStringLiteral("SELECT * FROM Floratab ORDER BY Lbr"));
    QList<QHash<QString, engine::SqlValue>> rows;
    while (select.step()) {
        QHash<QString, engine::SqlValue> row;
        for (int c = 0; c < select.columnCount(); ++c)
            row.insert(select.columnName(c), select.value(c));
        rows << row;
    }
    return rows;
}

QString text(const engine::SqlValue &value) {
    return QString::fromUtf8(value.bytes);
}

} // namespace

// The import of an old atlas into a new one: every record and field as it was, read by name,
// what was not stored as UTF-8 decoded and listed, and nothing left behind when it fails.
class TstLegacyImport : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Replaces the directory of the test before, which is deleted with its files, so no atlas
        // is carried over.
        dir.emplace();
        QVERIFY(dir->isValid());
        old = dir->filePath(QStringLiteral("old/Floratab.db"));
        QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("old"))));
        // Only the path is set. Tests that do not create the folder themselves rely on the import
        // to do so.
        target = dir->filePath(QStringLiteral("new"));
    }

    void recordsFieldsAndPicturesAsTheyWere() {
        // The old fields in another order than the atlas's: they are matched by name.
        QList<ParadoxColumn> fields = oldPollenFields();
        // Every position has to be looked up in this reversed list, hence the helper below; an
        // index from oldPollenFields() would hit another field.
        std::reverse(fields.begin(), fields.end());
        const auto at = [&](const char *name) { return fieldIndex(fields, name); };
        const QByteArray large = bitmap(320, 240, qRgb(10, 120, 30));
        const QByteArray small = bitmap(8, 8, qRgb(200, 10, 10)); // fits a shared block
        // The three bytes before " slut" are æøå in code page 1252 and not valid UTF-8, so this
        // memo must be decoded. With the 1990 letters it is 1998 bytes long.
        const QByteArray memo2000 = QByteArray(1990, 'x') + "\xE6\xF8\xE5 slut";
        QList<ParadoxRow> rows;
        // The lengths lie around the memo's leader of 100 bytes: nothing, exactly full, one byte
        // too many for the record, and far beyond it.
        const QList<QByteArray> memos = {QByteArray(), QByteArray(100, 'a'), QByteArray(101, 'b'),
                                         memo2000};
        for (int i = 0; i < 4; ++i) {
            ParadoxRow row = emptyRow(fields);
            // Gives 10, 15, 20 and 25. The numbers rise, so the import keeps them in spite of the
            // gaps.
            row[at("Lbr")] = 10 + i * 5; // numbers with gaps, as deletions leave them
            row[at("plant")] = QByteArray("Plant ") + QByteArray::number(i);
            row[at("Botname")] = QByteArray("R\xC3\xB8"
                                            "dkl\xC3\xB8ver \xC3\xA6\xC3\xA5"); // UTF-8
            // The two flags alternate in opposite ways, so exchanged fields would be noticed.
            // NoPollenNectar is never set and must stay null rather than become false.
            row[at("Pollenplant")] = i % 2 == 0;
            row[at("Nectarplant")] = i % 2 == 1;
            row[at("colour")] = QByteArray("Brown");
            row[at("comments")] = memos[i];
            row[at("PlantPic")] = large;
            row[at("Pollendraw")] = small;
            rows << row;
        }
        QVERIFY(writeParadoxTable(old, fields, rows));
        // Taken before the import and compared at the end, to show that the old table was not
        // changed by a single byte.
        const QByteArray before = hashOf(old);

        const LegacyImportResult result = importLegacyAtlas(old, target);
        QCOMPARE(result.records, 4);
        // Four records with two pictures each, PlantPic and Pollendraw.
        QCOMPARE(result.pictures, 8);
        // No notes at all, although the last memo is not UTF-8: decoding a memo by the table's
        // code page is not reported.
        QVERIFY2(result.notes.isEmpty(), qPrintable(result.notes.join('\n')));
        QCOMPARE(result.atlas, QDir(target).filePath(QStringLiteral("Floratab.db")));

        const auto atlas = atlasRows(result.atlas);
        QCOMPARE(atlas.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const auto &row = atlas[i];
            QCOMPARE(text(row["plant"]), QStringLiteral("Plant %1").arg(i));
            QCOMPARE(text(row["Botname"]), QStringLiteral("Rødkløver æå"));
            QCOMPARE(row["Pollenplant"].integer, qint64(i % 2 == 0));
            QCOMPARE(row["Nectarplant"].integer, qint64(i % 2 == 1));
            QVERIFY(row["NoPollenNectar"].isNull());
            QVERIFY(row["Finname"].isNull());
            QCOMPARE(row["PlantPic"].bytes, large);
            QCOMPARE(row["Pollendraw"].bytes, small);
            QVERIFY(row["FlowerPic"].isNull());
        }
        QCOMPARE(atlas[0]["Lbr"].integer, 10);
        QCOMPARE(atlas[3]["Lbr"].integer, 25);
        // A memo of no bytes arrives as null, not as an empty text.
        QVERIFY(atlas[0]["comments"].isNull());
        QCOMPARE(atlas[1]["comments"].bytes, QByteArray(100, 'a'));
        QCOMPARE(atlas[2]["comments"].bytes, QByteArray(101, 'b'));
        // The memo is in the table's code page.
        QCOMPARE(text(atlas[3]["comments"]), QString(1990, u'x') + QStringLiteral("æøå slut"));
        QCOMPARE(hashOf(old), before);
    }

    void textInTheTablesCodePage_data() {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("stored");
        QTest::addRow("Windows") << 1252
                                 << QByteArray("R\xF8"
                                               "dkl\xF8ver \xE6\xE5");
        QTest::addRow("DOS Nordic") << 865
                                    << QByteArray("R\x9B"
                                                  "dkl\x9B"
                                                  "ver \x91\x86");
        // The bytes equal those of the row above, since code pages 865 and 850 agree on ø, æ and
        // å. Only the page number in the note differs.
        QTest::addRow("DOS Latin 1") << 850
                                     << QByteArray("R\x9B"
                                                   "dkl\x9B"
                                                   "ver \x91\x86");
    }
    void textInTheTablesCodePage() {
        QFETCH(int, codePage);
        QFETCH(QByteArray, stored);
        const QList<ParadoxColumn> fields = oldPollenFields();
        ParadoxRow row = emptyRow(fields);
        row[fieldIndex(fields, "Lbr")] = 1;
        row[fieldIndex(fields, "plant")] = stored;
        row[fieldIndex(fields, "Finname")] = QByteArray("Kl\xC3\xB8ver"); // UTF-8 already
        // The same bytes as in plant, but in a memo: they are decoded in the same way, yet only
        // plant appears in the notes below.
        row[fieldIndex(fields, "comments")] = stored;
        QVERIFY(writeParadoxTable(old, fields, {row}));
        // Changes the header of the finished file, while the stored bytes stay as they are. The
        // import has to take the page from there.
        setCodePage(old, codePage);

        const LegacyImportResult result = importLegacyAtlas(old, target);
        const auto atlas = atlasRows(result.atlas);
        QCOMPARE(text(atlas[0]["plant"]), QStringLiteral("Rødkløver æå"));
        QCOMPARE(text(atlas[0]["Finname"]), QStringLiteral("Kløver"));
        QCOMPARE(text(atlas[0]["comments"]), QStringLiteral("Rødkløver æå"));
        // Only the value that was not UTF-8 is listed.
        QCOMPARE(result.notes,
                 QStringList{QStringLiteral("record 1, plant: not UTF-8; read in code page %1 as "
                                            "\"Rødkløver æå\"")
                                 .arg(codePage)});
    }

    void missingAndUnknownFieldsListed() {
        QList<ParadoxColumn> fields = without(oldPollenFields(), "colour");
        fields << ParadoxColumn{"Hive", pxfAlpha, 20};
        ParadoxRow row = emptyRow(fields);
        row[fieldIndex(fields, "Lbr")] = 1;
        row[fieldIndex(fields, "plant")] = QByteArray("Lime");
        row[fieldIndex(fields, "Hive")] = QByteArray("North");
        QVERIFY(writeParadoxTable(old, fields, {row}));

        const LegacyImportResult result = importLegacyAtlas(old, target);
        QCOMPARE(result.records, 1);
        // The order counts too: fields missing from the old table come first, then those the atlas
        // does not know.
        QCOMPARE(result.notes,
                 QStringList({"the old table has no field \"colour\"; it is left empty",
                              "field \"Hive\" of the old table has no place in the atlas; its "
                              "values are not imported"}));
        const auto atlas = atlasRows(result.atlas);
        QCOMPARE(text(atlas[0]["plant"]), QStringLiteral("Lime"));
        QVERIFY(atlas[0]["colour"].isNull());
    }

    void numbersGivenAfreshWhenTheyDoNotFollowTheOrder() {
        const QList<ParadoxColumn> fields = oldPollenFields();
        QList<ParadoxRow> rows;
        // The first pair is spelled out so that the type of the list can be deduced. The numbers
        // 7, 3, 5 do not rise in the order of the records, which is what makes the import number
        // them anew.
        for (const auto &[number, name] : {std::pair{7, "Aster"}, {3, "Birch"}, {5, "Clover"}}) {
            ParadoxRow row = emptyRow(fields);
            row[fieldIndex(fields, "Lbr")] = number;
            row[fieldIndex(fields, "plant")] = QByteArray(name);
            rows << row;
        }
        QVERIFY(writeParadoxTable(old, fields, rows));
        const LegacyImportResult result = importLegacyAtlas(old, target);
        QVERIFY(result.notes.join('\n').contains("numbered afresh"));
        const auto atlas = atlasRows(result.atlas);
        QCOMPARE(text(atlas[0]["plant"]), QStringLiteral("Aster"));
        // The order of the table is kept and the numbers become 1, 2, 3: Clover, stored as 5, is
        // now 3. Sorted by the old numbers, Birch would have come first.
        QCOMPARE(atlas[2]["Lbr"].integer, 3);
        QCOMPARE(text(atlas[2]["plant"]), QStringLiteral("Clover"));
    }

    void pictureTheAtlasCannotShowKeptAndListed() {
        const QList<ParadoxColumn> fields = oldPollenFields();
        ParadoxRow row = emptyRow(fields);
        row[fieldIndex(fields, "Lbr")] = 1;
        row[fieldIndex(fields, "FlowerPic")] = QByteArray("not a picture at all");
        QVERIFY(writeParadoxTable(old, fields, {row}));
        const LegacyImportResult result = importLegacyAtlas(old, target);
        // Counted as a picture even though it cannot be shown; the note and the unchanged bytes
        // are checked below.
        QCOMPARE(result.pictures, 1);
        QCOMPARE(result.notes.size(), 1);
        QVERIFY2(result.notes[0].startsWith("record 1, FlowerPic: kept as it is"),
                 qPrintable(result.notes[0]));
        QCOMPARE(atlasRows(result.atlas)[0]["FlowerPic"].bytes, QByteArray("not a picture at all"));
    }

    void emptyTable() {
        QVERIFY(writeParadoxTable(old, oldPollenFields(), {}));
        const LegacyImportResult result = importLegacyAtlas(old, target);
        QCOMPARE(result.records, 0);
        QVERIFY(result.notes.isEmpty());
        // The query itself must succeed, so an import without records still has to create an atlas
        // with its table.
        QCOMPARE(atlasRows(result.atlas).size(), 0);
    }

    void failuresLeaveNothing_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::addRow("table cut short") << "db"
                                         << "the file is cut short";
        QTest::addRow("blob file cut short") << "mb"
                                             << "record 2, PlantPic:";
        QTest::addRow("pointer past the end") << "pointer"
                                              << "record 1, PlantPic:";
        QTest::addRow("target exists") << "target"
                                       << "an atlas is there already";
    }
    void failuresLeaveNothing() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const QList<ParadoxColumn> fields = oldPollenFields();
        QList<ParadoxRow> rows;
        for (int i = 1; i <= 40; ++i) {
            ParadoxRow row = emptyRow(fields);
            row[fieldIndex(fields, "Lbr")] = i;
            row[fieldIndex(fields, "plant")] = QByteArray("Plant");
            // Only the first two records have pictures, so the end of the blob file belongs to
            // record 2. Cutting 100 bytes there damages that picture and leaves the first one
            // whole, which is why the message names record 2.
            if (i <= 2)
                row[fieldIndex(fields, "PlantPic")] = bitmap(64, 48, qRgb(0, 0, i));
            rows << row;
        }
        QVERIFY(writeParadoxTable(old, fields, rows));
        const QString mb = dir->filePath(QStringLiteral("old/Floratab.mb"));
        // Created beforehand, unlike in the other tests, so the "target" case can put a file there
        // and each case has a listing to compare.
        QVERIFY(QDir().mkpath(target));
        if (damage == u"db")
            QVERIFY(QFile::resize(old, QFileInfo(old).size() - 3000));
        else if (damage == u"mb")
            QVERIFY(QFile::resize(mb, QFileInfo(mb).size() - 100));
        else if (damage == u"pointer")
            patchFile(old, firstRecordFieldAt(old, fields, fieldIndex(fields, "PlantPic")) + 1,
                      QByteArray("\xFF\x00\x00\x40", 4));
        else
            support::writeFile(QDir(target).filePath("Floratab.db"), "someone's atlas");
        // Hidden files are listed as well, so a temporary or journal file left by the failed
        // import would be noticed too.
        const QStringList before = QDir(target).entryList(QDir::AllEntries | QDir::Hidden);
        try {
            importLegacyAtlas(old, target);
            // Reached only when the import returns normally, which would be the wrong outcome for
            // every row.
            QFAIL("the import did not fail");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden), before);
        // The listing compares names only; an atlas overwritten under the same name shows up just
        // in its bytes.
        if (damage == u"target")
            QCOMPARE(support::fileBytes(QDir(target).filePath("Floratab.db")),
                     QByteArray("someone's atlas"));
    }

    void cancelLeavesNothing() {
        const QList<ParadoxColumn> fields = oldPollenFields();
        QList<ParadoxRow> rows;
        for (int i = 1; i <= 100; ++i) {
            ParadoxRow row = emptyRow(fields);
            row[fieldIndex(fields, "Lbr")] = i;
            rows << row;
        }
        QVERIFY(writeParadoxTable(old, fields, rows));
        qint64 lastTotal = 0;
        // The import goes on while this returns true. At 50 of 100 records it returns false, when
        // part of the atlas has been worked on already.
        const auto stopHalfway = [&](qint64 done, qint64 total) {
            lastTotal = total;
            return done < 50;
        };
        QVERIFY_THROWS_EXCEPTION(tools::TransferCancelled,
                                 importLegacyAtlas(old, target, stopHalfway));
        // The total is the table's full record count, reported although the run was stopped early.
        QCOMPARE(lastTotal, 100);
        // Holds both when the target folder was removed and when it is there but empty, since
        // listing a missing folder gives nothing.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void oldFilesOnlyRead() {
        QVERIFY(writeParadoxTable(old, oldPollenFields(), {}));
        const QString mb = dir->filePath(QStringLiteral("old/Floratab.mb"));
        // With the write permission gone, the import works only if it opens both old files for
        // reading alone.
        QFile::setPermissions(old, QFile::ReadOwner);
        QFile::setPermissions(mb, QFile::ReadOwner);
        QCOMPARE(importLegacyAtlas(old, target).records, 0);
    }

private:
    // An optional, so that init() can put a new temporary directory in place for each test.
    std::optional<QTemporaryDir> dir;
    QString old;
    QString target;
};

QTEST_GUILESS_MAIN(TstLegacyImport)
#include "tst_legacyimport.moc"
