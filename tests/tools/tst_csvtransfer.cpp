/*
 * Exports and imports small atlases in temporary folders and compares bytes, counts and exceptions
 * with what is expected. fixtureAtlas supplies two awkward records, numbered 3 and 7, on which
 * most expected values rest; the cancelled import starts from an empty atlas instead. Each test
 * declares its temporary folder first, so the folder is removed last, after local connections to
 * files in it are gone.
 */
#include "atlasdb.h"
#include "csvexport.h"
#include "csvimport.h"
#include "support/files.h"

#include "engine/connection.h"
#include "engine/graphiccodec.h"
#include "engine/statement.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta;
using florasta::support::fileBytes;
using florasta::support::writeFile;
using tools::ExportOptions;

namespace {

// Encodes in memory, without a file. The last check of the round trip relies on equal arguments
// giving equal bytes.
QByteArray pictureFile(const char *format, QColor colour) {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An atlas whose records hold what CSV makes hard: Danish letters, quotes, commas, line breaks,
// empty and missing values, logical values of each kind, a gap in the record numbers, and
// pictures of each stored form.
QString fixtureAtlas(const QString &dir) {
    const QString path = tools::createAtlas(dir);
    const auto db = engine::Connection::openFile(path);
    engine::Statement insert(
        *db, QStringLiteral("INSERT INTO Floratab (Lbr, plant, Botname, Finname, Pollenplant, "
                            "Nectarplant, colour, comments, PlantPic, PollenPic, Pollendraw) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"));
    // Takes the values in the column order of the INSERT, eleven per record. Parameters count from
    // 1 and the list from 0, hence i + 1.
    auto add = [&](QList<engine::SqlValue> values) {
        engine::Statement::Use use(insert);
        for (int i = 0; i < values.size(); ++i)
            insert.bind(i + 1, values[i]);
        insert.step();
    };
    auto text = [](const char *utf8) { return engine::SqlValue::fromText(QByteArray(utf8)); };
    auto number = [](qint64 n) { return engine::SqlValue::fromInteger(n); };
    const auto none = engine::SqlValue::null();
    // The comment text holds both a CR LF and a bare LF, so an export that normalised line breaks
    // would be noticed.
    add({number(3), text("Blåbær"), text("Vaccinium myrtillus"), text("Mælkebøtte, \"vild\""),
         number(1), number(0), text("Blå"), text("First line\r\nsecond, with \"quotes\"\nthird"),
         engine::SqlValue::fromBlob(engine::wrapGraphic(pictureFile("JPEG", Qt::red))),
         engine::SqlValue::fromBlob(engine::wrapGraphic(pictureFile("PNG", Qt::green))),
         engine::SqlValue::fromBlob(engine::wrapGraphic(pictureFile("BMP", Qt::blue)))});
    // Botname is null and Finname is empty text; both become an empty field in the CSV.
    add({number(7), text("Hazel"), none, text(""), none, number(1), none, none, none, none,
         engine::SqlValue::fromBlob(pictureFile("BMP", Qt::black))}); // a bitmap without header
    return path;
}

int recordCount(const QString &atlas) {
    const auto db = engine::Connection::openFile(atlas);
    engine::Statement count(*db, QStringLiteral("SELECT count(*) FROM Floratab"));
    count.step();
    return int(count.int64(0));
}

} // namespace

class tst_CsvTransfer : public QObject {
    Q_OBJECT

private slots:
    void exportWritesEveryColumnByName();
    void exportOfChosenRecords();
    void roundTripGivesTheSameBytes_data();
    void roundTripGivesTheSameBytes();
    void cancelledExportLeavesNothing();
    void failedExportKeepsTheOldFile();
    void cancelledImportAddsNothing();
    void importIntoAnAtlasWithRecordsNumbersAnew();
};

void tst_CsvTransfer::exportWritesEveryColumnByName() {
    QTemporaryDir temp;
    const QString atlas = fixtureAtlas(temp.filePath("atlas"));
    const QString csv = temp.filePath("out.csv");
    ExportOptions bom;
    bom.byteOrderMark = true;

    const auto result = tools::exportCsv(atlas, csv, bom);
    QCOMPARE(result.records, 2);
    // The records hold four pictures, but no pictures folder is set, so none is exported.
    QCOMPARE(result.pictures, 0);
    // Lines end in CR LF, while breaks inside the quoted comment stay as stored. Quotes within a
    // field are doubled, and columns the fixture never fills, such as Psize, appear as empty
    // fields.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Lbr,plant,Botname,Finname,Psize,Pollenplant,Nectarplant,NoPollenNectar,shape,apertures,"
        "type,surface,exine,structure,Pictref,colour,comments,Ppict,FPict,Dpict\r\n"
        "3,Blåbær,Vaccinium myrtillus,\"Mælkebøtte, "
        "\"\"vild\"\"\",,1,0,"
        ",,,,,,,,Blå,\"First line\r\nsecond, with \"\"quotes\"\"\nthird\",,,\r\n"
        "7,Hazel,,,,,1,,,,,,,,,,,,,\r\n";
    QCOMPARE(fileBytes(csv), expected);
}

void tst_CsvTransfer::exportOfChosenRecords() {
    QTemporaryDir temp;
    const QString atlas = fixtureAtlas(temp.filePath("atlas"));
    const QString csv = temp.filePath("out.csv");

    ExportOptions options;
    // Record 99 does not exist and is passed over without being counted. Asking for 7 before 3
    // shows that the output follows the list and not the record numbers.
    options.records = QList<qint64>{7, 99, 3};
    QCOMPARE(tools::exportCsv(atlas, csv, options).records, 2);
    // Splitting at line feeds also cuts the comment of record 3, but that record comes last, so
    // its start is still element 2. value() yields an empty array for a missing line, which fails
    // the check instead of reading out of range.
    const QList<QByteArray> lines = fileBytes(csv).split('\n');
    QVERIFY2(lines.value(1).startsWith("7,Hazel,"), lines.value(1).constData());
    QVERIFY2(lines.value(2).startsWith("3,Bl"), lines.value(2).constData());
}

void tst_CsvTransfer::roundTripGivesTheSameBytes_data() {
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addRow("with pictures") << true << false;
    QTest::addRow("for spreadsheets, without pictures") << false << true;
}

void tst_CsvTransfer::roundTripGivesTheSameBytes() {
    QFETCH(bool, pictures);
    QFETCH(bool, byteOrderMark);
    QTemporaryDir temp;
    const QString atlas = fixtureAtlas(temp.filePath("atlas"));

    // Both exports use the same layout below their folder, so the relative picture paths written
    // to the CSV can be equal byte for byte.
    auto exportTo = [&](const QString &from, const QString &folder) {
        ExportOptions options;
        options.byteOrderMark = byteOrderMark;
        if (pictures)
            options.picturesFolder = temp.filePath(folder + "/pictures");
        const QString csv = temp.filePath(folder + "/atlas.csv");
        // Makes only the folder for the CSV; the pictures folder is left to exportCsv.
        QDir().mkpath(temp.filePath(folder));
        tools::exportCsv(from, csv, options);
        return csv;
    };
    const QString first = exportTo(atlas, "first");
    const QString copy = tools::createAtlas(temp.filePath("copy"));
    const auto imported = tools::importCsv(copy, first);
    QCOMPARE(imported.records, 2);
    // Three pictures come from record 3 and one from record 7.
    QCOMPARE(imported.pictures, pictures ? 4 : 0);
    const QString second = exportTo(copy, "second");

    // Whatever the import lost or changed, record numbers included, shows up as a difference in
    // the second export.
    QCOMPARE(fileBytes(second), fileBytes(first));
    if (!pictures)
        return;
    QVERIFY(fileBytes(first).contains("pictures/3-PlantPic.jpg"));
    const QStringList names = QDir(temp.filePath("first/pictures")).entryList(QDir::Files);
    // QDir sorts without regard to case by default, which puts "Pollendraw" before "PollenPic".
    // The bitmap stored without a header also becomes a .bmp file.
    QCOMPARE(names, QStringList({"3-PlantPic.jpg", "3-Pollendraw.bmp", "3-PollenPic.png",
                                 "7-Pollendraw.bmp"}));
    for (const QString &name : names) {
        QCOMPARE(fileBytes(temp.filePath("second/pictures/" + name)),
                 fileBytes(temp.filePath("first/pictures/" + name)));
    }
    // The exported file is the plain picture, without what wrapGraphic added for storage.
    QCOMPARE(fileBytes(temp.filePath("first/pictures/3-PollenPic.png")),
             pictureFile("PNG", Qt::green));
}

void tst_CsvTransfer::cancelledExportLeavesNothing() {
    QTemporaryDir temp;
    const QString atlas = fixtureAtlas(temp.filePath("atlas"));
    const QString csv = temp.filePath("out.csv");
    ExportOptions options;
    options.picturesFolder = temp.filePath("pictures");

    qint64 reached = -1;
    // Returning false cancels. With two records, done < total first fails at 2 < 2, so the export
    // is stopped at the latest point, after all records have been handled.
    QVERIFY_THROWS_EXCEPTION(tools::TransferCancelled,
                             tools::exportCsv(atlas, csv, options, [&](qint64 done, qint64 total) {
                                 reached = done;
                                 return done < total;
                             }));
    QCOMPARE(reached, 2);
    // Hidden entries are listed too, so a leftover temporary file would be seen beside a CSV or
    // pictures folder.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"atlas"});
}

void tst_CsvTransfer::failedExportKeepsTheOldFile() {
    QTemporaryDir temp;
    const QString atlas = fixtureAtlas(temp.filePath("atlas"));
    const QString csv = temp.filePath("out.csv");
    writeFile(csv, "old");
    // The pictures folder already holds a file that is not the export's, and the export is
    // expected to refuse it.
    QDir(temp.path()).mkdir("pictures");
    writeFile(temp.filePath("pictures/taken.jpg"), "x");
    ExportOptions options;
    options.picturesFolder = temp.filePath("pictures");

    QVERIFY_THROWS_EXCEPTION(tools::ToolError, tools::exportCsv(atlas, csv, options));
    QCOMPARE(fileBytes(csv), QByteArray("old"));
    // The exact list shows that the existing file survived and that no exported picture was left
    // next to it.
    QCOMPARE(QDir(temp.filePath("pictures")).entryList(QDir::Files), QStringList{"taken.jpg"});
}

void tst_CsvTransfer::cancelledImportAddsNothing() {
    QTemporaryDir temp;
    const QString atlas = tools::createAtlas(temp.filePath("atlas"));
    QByteArray csv = "plant\n";
    for (int i = 0; i < 200; ++i)
        csv += "Plant " + QByteArray::number(i) + "\n";
    writeFile(temp.filePath("in.csv"), csv);

    // The callback asks to stop at the first report of 150 or more, well into the 200 rows.
    QVERIFY_THROWS_EXCEPTION(tools::TransferCancelled,
                             tools::importCsv(atlas, temp.filePath("in.csv"),
                                              [](qint64 done, qint64) { return done < 150; }));
    // Counted through a new connection to the file: rows imported before the stop must not remain.
    QCOMPARE(recordCount(atlas), 0);
}

void tst_CsvTransfer::importIntoAnAtlasWithRecordsNumbersAnew() {
    QTemporaryDir temp;
    const QString atlas = fixtureAtlas(temp.filePath("atlas"));
    // Number 3 is already taken in the fixture, so the imported record cannot keep it.
    writeFile(temp.filePath("in.csv"), "Lbr,plant\n3,Lime\n");

    const auto result = tools::importCsv(atlas, temp.filePath("in.csv"));
    QCOMPARE(result.records, 1);
    QVERIFY2(result.notes.join('\n').contains("numbered after them"),
             qPrintable(result.notes.join('\n')));
    const auto db = engine::Connection::openFile(atlas);
    engine::Statement lime(*db, QStringLiteral("SELECT Lbr FROM Floratab WHERE plant = 'Lime'"));
    QVERIFY(lime.step());
    // The highest number present is 7, so the new record gets 7 + 1 = 8; the gap from 4 to 6 is
    // not filled.
    QCOMPARE(lime.int64(0), 8);
}

// No windows are needed: QImage works without a GUI application.
QTEST_GUILESS_MAIN(tst_CsvTransfer)
#include "tst_csvtransfer.moc"
