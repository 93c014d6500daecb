/*
 * Runs the floratab program through the helper floratab() and judges it by its exit code, a piece
 * of its output and what the atlas file then holds. The expected codes fall into four groups: 0
 * for success, 1 when check finds fault with an atlas, 2 for a command line it cannot use and 3
 * when the work itself fails. Tests that write do so in a QTemporaryDir of their own, so they
 * share no files. rows() reads and prepares databases through plain SQLite, and keptAtlas() and
 * crashedCopy() together make the interrupted atlas for the journal tests.
 */
#include "engine/connection.h"
#include "floratabrun.h"
#include "measure/measureschema.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using florasta::support::writeFile;

namespace {

using florasta::tools::test::floratab;
using florasta::tools::test::Run;

// The rows `sql` gives, columns joined by "|", NULL as "<null>".
QStringList rows(const QString &path, const QString &sql) {
    // Errors come back as rows, so a failed open or a faulty statement shows up in the caller's
    // comparison and does not pass for an empty result.
    sqlite3 *db = nullptr;
    QStringList result;
    // Without SQLITE_OPEN_CREATE a missing file is an error and is not made by the act of looking.
    // Write access is needed because callers also pass INSERT, UPDATE, DELETE and ALTER
    // statements.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open %1").arg(path)};
    }
    sqlite3_stmt *stmt = nullptr;
    // The null tail pointer means that just the first statement in sql is compiled. When that
    // fails stmt stays null, which skips the loop below and makes sqlite3_finalize do nothing, so
    // the error message is the single row returned.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        result << QString::fromUtf8(sqlite3_errmsg(db));
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // SQLite converts numbers to text here, so an integer 1 reads "1". A null pointer
            // means SQL NULL, while an empty text gives an empty column.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            columns << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        result << columns.join(u'|');
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// Ordered by record number, not by line in the CSV: a file that gives Lime number 9 and then Hazel
// number 4 is expected back as Hazel, Lime.
const QString SelectImported =
    QStringLiteral("SELECT plant, Pollenplant, Nectarplant, colour, comments FROM Floratab "
                   "ORDER BY Lbr");

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for the slot it is named after, which then runs once for each row.
class tst_Floratab : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void createRefusesToOverwrite();
    void check_data();
    void check();
    void checkAfterCrash_data();
    void checkAfterCrash();
    void checkIgnoresJournalsThatAreNotHot_data();
    void checkIgnoresJournalsThatAreNotHot();
    void thumbnailsRebuiltAndChecked();
    void import_data();
    void import();
    void importNeedsAnAtlas();
    void exportCommand_data();
    void exportCommand();
    void sampleAtlas();
};

void tst_Floratab::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::addRow("help") << QStringList{"--help"} << 0 << "floratab import DIR|URI FILE.csv";
    QTest::addRow("no command") << QStringList{} << 2 << "no command given";
    QTest::addRow("unknown command") << QStringList{"fill", "x"} << 2 << "unknown command \"fill\"";
    QTest::addRow("create without directory")
        << QStringList{"create"} << 2 << "create takes one directory";
    QTest::addRow("check with two paths")
        << QStringList{"check", "a", "b"} << 2 << "check takes one directory, file or server URI";
    QTest::addRow("import without file")
        << QStringList{"import", "x"} << 2 << "import takes a directory or URI and a CSV file";
}

void tst_Floratab::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);

    const Run run = floratab(args);
    QCOMPARE(run.code, code);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
}

// The directory and its parent are both absent at first, so the first create has to make the whole
// path. The record written in between tells whether the second create left the file alone or
// replaced it.
void tst_Floratab::createRefusesToOverwrite() {
    QTemporaryDir temp;
    const QString dir = temp.filePath("new/atlas");
    const QString file = dir + "/Floratab.db";

    Run run = floratab({"create", dir});
    QCOMPARE(run.code, 0);
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"Floratab.db"});
    QCOMPARE(rows(file, "INSERT INTO Floratab (plant) VALUES ('kept') RETURNING plant"),
             QStringList{"kept"});

    run = floratab({"create", dir});
    QCOMPARE(run.code, 3);
    QVERIFY2(run.output.contains(file + ": the file exists already"), qPrintable(run.output));
    QCOMPARE(rows(file, "SELECT plant FROM Floratab"), QStringList{"kept"});
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"Floratab.db"});
}

// The fixture name is a key that check() turns into a file. Code 1 means that the atlas was read
// and found wanting, code 3 that it could not be read at all.
void tst_Floratab::check_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("byDirectory");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::addRow("sound file") << "sound" << false << 0 << "Floratab.db: ok";
    QTest::addRow("sound directory") << "sound" << true << 0 << "Floratab.db: ok";
    QTest::addRow("schema differs")
        << "extra column" << false << 1 << "Floratab.db: unexpected column \"extra\"";
    QTest::addRow("with sound measurement tables")
        << "measurements" << false << 0 << "Floratab.db: ok";
    QTest::addRow("measurement of a deleted record")
        << "orphan measurement" << false << 1 << "Measurements: 1 of records that no longer exist";
    QTest::addRow("missing file") << "none" << false << 3 << "Floratab.db";
    QTest::addRow("not a database") << "text" << false << 3 << "not a database";
}

void tst_Floratab::check() {
    QFETCH(QString, fixture);
    QFETCH(bool, byDirectory);
    QFETCH(int, code);
    QFETCH(QString, message);

    QTemporaryDir temp;
    const QString file = temp.filePath("Floratab.db");
    if (fixture != "none" && fixture != "text")
        QCOMPARE(floratab({"create", temp.path()}).code, 0);
    if (fixture == "extra column")
        rows(file, "ALTER TABLE Floratab ADD COLUMN extra TEXT");
    // The substring matches both "measurements" and "orphan measurement"; the second needs the
    // tables before a row can go into them.
    if (fixture.contains("measurement"))
        florasta::measure::ensureMeasureTables(*florasta::engine::Connection::openFile(file));
    // A new atlas holds no records, so record 99 is missing without a delete. The results of
    // rows() are dropped, but if the insert failed there would be no orphan to count and the test
    // would fail on the code.
    if (fixture == "orphan measurement") {
        rows(file, "DROP TRIGGER FloratabMeasurementsGone");
        rows(file, "INSERT INTO Measurements (record, page, objective, scale, polar, equatorial, "
                   "taken) VALUES (99, 'PollenPic', '40x', 0.16, 30, 31, '2026-12-17')");
    }
    // 13 bytes 200 times make 2600, far more than the 100-byte header of an SQLite file. The file
    // is thus refused for what it holds; an empty one would pass for a new database.
    if (fixture == "text")
        writeFile(file, QByteArray("plant,colour\n").repeated(200));

    const Run run = floratab({"check", byDirectory ? temp.path() : file});
    QCOMPARE(run.code, code);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
}

namespace {

// An atlas of 300 plants whose comments read "kept", made by floratab in `directory`; empty when
// floratab fails.
QString keptAtlas(const QString &directory) {
    // Failure is told by an empty string because QCOMPARE returns without a value when it fails,
    // and so cannot stand in a function that returns a string.
    if (floratab({"create", directory}).code != 0)
        return {};
    const QString atlas = QDir(directory).filePath("Floratab.db");
    rows(atlas, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                "INSERT INTO Floratab (plant, comments) SELECT 'Plant ' || i, 'kept' FROM n");
    return atlas;
}

// The atlas as a program left it when it died in the middle of a large change: part of the
// change already in the file, the journal that undoes it beside it. Returns the copy's path.
QString crashedCopy(const QString &atlas, const QString &crashDir) {
    QDir().mkpath(crashDir);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(atlas).constData(), &db);
    // Five pages of cache cannot hold the change: each of the 300 comments becomes 6000 hex
    // digits, about 1.8 MB together, so SQLite has to write changed pages to the file before any
    // commit. Before that it saves the old pages in the journal, which is what makes the copied
    // journal one that can be rolled back.
    sqlite3_exec(db,
                 "PRAGMA cache_size = 5; BEGIN; UPDATE Floratab SET comments = "
                 "hex(randomblob(3000))",
                 nullptr, nullptr, nullptr);
    const QString copy = QDir(crashDir).filePath("Floratab.db");
    // Both copies are taken while the transaction is open; after ROLLBACK the file would be whole
    // again and the journal gone. SQLite finds a journal by the database's name with "-journal"
    // added, so the names have to match.
    QFile::copy(atlas, copy);
    QFile::copy(atlas + "-journal", copy + "-journal");
    // Puts the original back to its "kept" rows, which checkIgnoresJournalsThatAreNotHot() relies
    // on when it copies the atlas again.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return copy;
}

} // namespace

// Walks one atlas through the states check tells apart: a picture without a thumbnail, a thumbnail
// that fits, a picture changed afterwards, and a thumbnail whose record is gone. The steps build
// on one another, so their order matters. A missing thumbnail is just a remark with code 0, while
// one that does not fit gives code 1.
void tst_Floratab::thumbnailsRebuiltAndChecked() {
    QTemporaryDir temp;
    QCOMPARE(floratab({"create", temp.path()}).code, 0);
    const QString atlas = temp.filePath("Floratab.db");
    // A 4 x 2 red PNG and a 2 x 4 blue one, stored by another program without thumbnails.
    const QString red = "X'89504e470d0a1a0a0000000d4948445200000004000000020802000000f0caea34000000"
                        "1049444154789c6338c1c000470cc81c00579a0641b95f58ab0000000049454e44ae4260"
                        "82'";
    const QString blue = "X'89504e470d0a1a0a0000000d49484452000000020000000408020000002b8d796e0000"
                         "000f49444154789c636060380146582800515c0641ca4e797d0000000049454e44ae42"
                         "6082'";
    rows(atlas, "INSERT INTO Floratab (plant, PlantPic) VALUES ('Alder', " + red + ")");
    Run run = floratab({"check", atlas});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.output.contains("1 pictures have no thumbnail yet"), qPrintable(run.output));

    run = floratab({"thumbnails", temp.path()});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.output.contains("made the thumbnails of 1 pictures"), qPrintable(run.output));
    run = floratab({"check", atlas});
    QCOMPARE(run.code, 0);
    // Code 0 was the answer before the thumbnails were made too, so the remark has to be gone as
    // well.
    QVERIFY2(run.output.contains("Floratab.db: ok") && !run.output.contains("no thumbnail"),
             qPrintable(run.output));

    rows(atlas, "UPDATE Floratab SET PlantPic = " + blue);
    run = floratab({"check", atlas});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.output.contains("thumbnail of record 1, PlantPic: it was made from another "
                                 "picture"),
             qPrintable(run.output));
    rows(atlas, "DELETE FROM Floratab");
    run = floratab({"check", atlas});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.output.contains("the record holds no such picture"), qPrintable(run.output));
}

void tst_Floratab::checkAfterCrash_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("messages");

    QTest::addRow("undone, then judged")
        << true << 0 << QStringList{"an unfinished change", "was undone", "Floratab.db: ok"};
    QTest::addRow("read-only folder: said plainly")
        << false << 3
        << QStringList{"an unfinished change is waiting to be undone", "Floratab.db-journal",
                       "can be written"};
}

// Rolling back a hot journal writes to the atlas and deletes the journal. The test runs check once
// where that can be done and once where it cannot, and then looks at what became of the journal.
void tst_Floratab::checkAfterCrash() {
    QFETCH(bool, writable);
    QFETCH(int, code);
    QFETCH(QStringList, messages);

    QTemporaryDir temp;
    const QString atlas = keptAtlas(temp.path());
    QVERIFY(!atlas.isEmpty());
    const QString crashDir = temp.filePath("crash");
    const QString copy = crashedCopy(atlas, crashDir);
    QVERIFY(QFileInfo(copy + "-journal").size() > 0);
    if (!writable) {
        QFile::setPermissions(crashDir, QFile::ReadOwner | QFile::ExeOwner);
        QFile::setPermissions(copy, QFile::ReadOwner);
        // Root, for one, writes whatever the permission bits say, so the read-only case cannot be
        // set up for such a user.
        if (QFileInfo(crashDir).isWritable())
            QSKIP("this user writes read-only folders");
    }

    const Run run = floratab({"check", crashDir});
    // The permissions come back before the first comparison, because a failed QCOMPARE leaves the
    // function at once and QTemporaryDir must still be able to delete the folder.
    QFile::setPermissions(crashDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(run.code, code);
    for (const QString &message : messages)
        QVERIFY2(run.output.contains(message), qPrintable(run.output));
    if (writable) {
        QVERIFY(!QFile::exists(copy + "-journal"));
        // A count of 300 means that the old pages are back; a row still changed would hold 6000
        // hex digits in place of "kept".
        QCOMPARE(rows(copy, "SELECT count(*) FROM Floratab WHERE comments = 'kept'"),
                 QStringList{"300"});
    } else {
        QVERIFY(QFile::exists(copy + "-journal"));
    }
}

// Journals SQLite itself ignores: one whose writer died before syncing it (its header still
// zero, the atlas untouched), and one whose writer is still at work (it holds the reserved
// lock). The atlas is idle and whole; the journal stays where it is.
void tst_Floratab::checkIgnoresJournalsThatAreNotHot_data() {
    QTest::addColumn<bool>("zeroHeader");
    QTest::addColumn<bool>("writerAtWork");

    QTest::addRow("zeroed header") << true << false;
    QTest::addRow("its writer holds the reserved lock") << false << true;
}

// crashedCopy() serves here just to get a real journal. The half-changed copy is replaced by the
// whole atlas, so the file and the journal are set up as an idle atlas with a journal beside it
// that must not be used.
void tst_Floratab::checkIgnoresJournalsThatAreNotHot() {
    QFETCH(bool, zeroHeader);
    QFETCH(bool, writerAtWork);

    QTemporaryDir temp;
    const QString atlas = keptAtlas(temp.path());
    QVERIFY(!atlas.isEmpty());
    const QString copy = crashedCopy(atlas, temp.filePath("idle"));
    QVERIFY(QFile::remove(copy));
    QVERIFY(QFile::copy(atlas, copy));
    const QString journal = copy + "-journal";
    QFile file(journal);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray journalBytes = file.readAll();
    QVERIFY(journalBytes.size() > 512);
    QVERIFY(journalBytes.front() != 0);
    // SQLite's journal header opens with 8 magic bytes. Zeroing just those, with the length
    // unchanged, leaves the saved pages in place behind a header that no longer counts.
    if (zeroHeader)
        journalBytes.replace(0, 8, QByteArray(8, '\0'));
    QVERIFY(file.remove());

    // The writer takes its lock first: else its own start would roll the journal back.
    sqlite3 *writer = nullptr;
    if (writerAtWork) {
        QCOMPARE(sqlite3_open(QFile::encodeName(copy).constData(), &writer), SQLITE_OK);
        // BEGIN IMMEDIATE takes the reserved lock without changing a page. SQLite treats a journal
        // as hot only while nobody holds that lock.
        QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    writeFile(journal, journalBytes);
    const Run run = floratab({"check", temp.filePath("idle")});
    QFile kept(journal);
    // The journal is read before rows() opens the copy, and the writer keeps its lock until rows()
    // is done. The bytes therefore show what check did, not what a later opening did.
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), journalBytes);
    QCOMPARE(rows(copy, "SELECT count(*) FROM Floratab WHERE comments = 'kept'"),
             QStringList{"300"});
    sqlite3_close_v2(writer);

    QCOMPARE(run.code, 0);
    QVERIFY2(run.output.contains("Floratab.db: ok"), qPrintable(run.output));
    QVERIFY2(!run.output.contains("unfinished change"), qPrintable(run.output));
}

// `stored` lists the five columns of SelectImported, so a cell left empty and a column the header
// does not name both read "<null>".
void tst_Floratab::import_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("stored");

    QTest::addRow("plain") << QByteArray("plant,Pollenplant,Nectarplant,colour,comments\n"
                                         "Goat willow,1,1,Yellow,Early pollen\n"
                                         "Hazel,1,0,Yellow,\n")
                           << 0 << "Added 2 records"
                           << QStringList{"Goat willow|1|1|Yellow|Early pollen",
                                          "Hazel|1|0|Yellow|<null>"};
    // Inside quotes a comma and a line break are text and a doubled quote stands for one. The
    // quoted empty field is stored as NULL, just like an unquoted one.
    QTest::addRow("quoted fields")
        << QByteArray("plant,comments\n"
                      "\"Clover, white\",\"Bees say \"\"buzz\"\"\nsecond line\"\n"
                      "\"\",plain\n")
        << 0 << "Added 2 records"
        << QStringList{"Clover, white|<null>|<null>|<null>|Bees say \"buzz\"\nsecond line",
                       "<null>|<null>|<null>|<null>|plain"};
    // Blanks around a name or a value do not count either: " pollenplant" is found and " false "
    // is stored as 0. The empty line is not a record, hence 2 records.
    QTest::addRow("byte order mark, CR LF, empty lines, header in any case")
        << QByteArray("\xEF\xBB\xBFPLANT, pollenplant\r\nHeather,TRUE\r\n\r\nLing, false \r\n") << 0
        << "Added 2 records"
        << QStringList{"Heather|1|<null>|<null>|<null>", "Ling|0|<null>|<null>|<null>"};
    QTest::addRow("logical cell left empty")
        << QByteArray("plant,Nectarplant\nAlder,\n") << 0 << "Added 1 records"
        << QStringList{"Alder|<null>|<null>|<null>|<null>"};
    // The plant column holds 30 bytes. 29 letters and the two bytes of æ make 31, and a cut at 30
    // would split the character, so it goes whole and 29 bytes stay. The plant of exactly 30 bytes
    // and the colour of 60 are kept uncut.
    QTest::addRow("text cut at a character boundary")
        << (QByteArray("plant,colour\n") + QByteArray(29, 'a') + QByteArray("\xC3\xA6,") +
            QByteArray(60, 'b') + "\n" + QByteArray(30, 'c') + ",x\n")
        << 0 << "plant cut to 30 bytes"
        << QStringList{QString(29, 'a') + "|<null>|<null>|" + QString(60, 'b') + "|<null>",
                       QString(30, 'c') + "|<null>|<null>|x|<null>"};
    QTest::addRow("record numbers kept in an empty atlas")
        << QByteArray("Lbr,plant\n9,Lime\n4,Hazel\n") << 0 << "Added 2 records"
        << QStringList{"Hazel|<null>|<null>|<null>|<null>", "Lime|<null>|<null>|<null>|<null>"};
    QTest::addRow("memo keeps its whole text")
        << (QByteArray("plant,comments\nLime,") + QByteArray(500, 'm') + "\n") << 0
        << "Added 1 records" << QStringList{"Lime|<null>|<null>|<null>|" + QString(500, 'm')};

    // Faults: nothing is added, and the message names the file and line.
    QTest::addRow("unknown column") << QByteArray("plant,flavour\nLime,sweet\n") << 3
                                    << "in.csv:1: unknown column \"flavour\"" << QStringList{};
    QTest::addRow("record number not a number")
        << QByteArray("Lbr,plant\n1,Lime\nx,Hazel\n") << 3
        << "in.csv:3: Lbr must be a whole number above 0, not \"x\"" << QStringList{};
    QTest::addRow("record number twice") << QByteArray("Lbr,plant\n4,Lime\n4,Hazel\n") << 3
                                         << "in.csv:3: cannot add the record" << QStringList{};
    QTest::addRow("picture file missing")
        << QByteArray("plant,PlantPic\nLime,gone.jpg\n") << 3 << "in.csv:2: " << QStringList{};
    // The cell names the CSV file that import() has just written, so the file is there and the
    // refusal comes from its content.
    QTest::addRow("picture file that is no picture")
        << QByteArray("plant,PlantPic\nLime,in.csv\n") << 3 << "not a picture the atlas reads"
        << QStringList{};
    QTest::addRow("column twice") << QByteArray("plant,Plant\nLime,Lime\n") << 3
                                  << "in.csv:1: column \"Plant\" is named twice" << QStringList{};
    QTest::addRow("too few fields after good records")
        << QByteArray("plant,colour\nLime,Yellow\nHazel\n") << 3
        << "in.csv:3: 1 fields where the header names 2 columns" << QStringList{};
    QTest::addRow("logical not understood")
        << QByteArray("plant,Pollenplant\nLime,yes\n") << 3
        << "in.csv:2: Pollenplant must be 1, 0, true, false or empty, not \"yes\"" << QStringList{};
    QTest::addRow("quote never closed")
        << QByteArray("plant,comments\nLime,\"open\nmore\n") << 3
        << "in.csv:2: a quoted field is never closed" << QStringList{};
    QTest::addRow("quote inside a field")
        << QByteArray("plant\nO\"Neil\n") << 3 << "in.csv:2: a quote inside an unquoted field"
        << QStringList{};
    QTest::addRow("not UTF-8") << QByteArray("plant\nLime\nM\xE6lkeb\xF8tte\n") << 3
                               << "in.csv:3: the text is not valid UTF-8" << QStringList{};
    QTest::addRow("empty file") << QByteArray() << 3 << "in.csv:1: the file is empty"
                                << QStringList{};
}

void tst_Floratab::import() {
    QFETCH(QByteArray, csv);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QStringList, stored);

    QTemporaryDir temp;
    QCOMPARE(floratab({"create", temp.path()}).code, 0);
    const QString csvPath = temp.filePath("in.csv");
    writeFile(csvPath, csv);

    const Run run = floratab({"import", temp.path(), csvPath});
    QCOMPARE(run.code, code);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
    QCOMPARE(rows(temp.filePath("Floratab.db"), SelectImported), stored);
    QVERIFY(!QFile::exists(temp.filePath("Floratab.db-journal")));
}

void tst_Floratab::exportCommand_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("start");

    const QByteArray header = "Lbr,plant,Botname,";
    QTest::addRow("plain") << QStringList{} << 0 << "Wrote 1 records and 0 pictures" << header;
    QTest::addRow("byte order mark")
        << QStringList{"--bom"} << 0 << "Wrote 1 records" << QByteArray("\xEF\xBB\xBF") + header;
    QTest::addRow("pictures") << QStringList{"--pictures", "pics"} << 0 << "Wrote 1 records"
                              << header;
    QTest::addRow("pictures without a folder")
        << QStringList{"--pictures"} << 2 << "--pictures takes a folder" << QByteArray();
    // exportCommand() puts the atlas itself in the folder "atlas", so this name leads to a folder
    // that already holds Floratab.db.
    QTest::addRow("pictures into a folder with files")
        << QStringList{"--pictures", "atlas"} << 3 << "the folder holds files already"
        << QByteArray();
}

void tst_Floratab::exportCommand() {
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QByteArray, start);

    QTemporaryDir temp;
    const QString atlas = temp.filePath("atlas");
    QCOMPARE(floratab({"create", atlas}).code, 0);
    writeFile(temp.filePath("in.csv"), "plant\nLime\n");
    QCOMPARE(floratab({"import", atlas, temp.filePath("in.csv")}).code, 0);
    // Words other than the two flags are folder names and are moved under the temporary directory;
    // "pics" would otherwise land in the working directory. QFETCH made a local copy, so the test
    // table keeps its values.
    for (QString &option : options) {
        if (option != u"--bom" && option != u"--pictures")
            option = temp.filePath(option);
    }

    const QString csv = temp.filePath("out.csv");
    const Run run = floratab(QStringList{"export", atlas, csv} + options);
    QCOMPARE(run.code, code);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
    // Holds both ways: the CSV is there after code 0 and absent after a failure, even when the
    // fault lies with the pictures folder.
    QCOMPARE(QFile::exists(csv), code == 0);
    if (code == 0)
        QVERIFY(florasta::support::fileBytes(csv).startsWith(start));
}

// The folder exists but holds no atlas. The import has to name the file it misses and must not
// make one to import into.
void tst_Floratab::importNeedsAnAtlas() {
    QTemporaryDir temp;
    const QString csvPath = temp.filePath("in.csv");
    writeFile(csvPath, "plant\nLime\n");

    const Run run = floratab({"import", temp.path(), csvPath});
    QCOMPARE(run.code, 3);
    QVERIFY2(run.output.contains(temp.filePath("Floratab.db")), qPrintable(run.output));
    QVERIFY(!QFile::exists(temp.filePath("Floratab.db")));
}

void tst_Floratab::sampleAtlas() {
    const QString atlas = QStringLiteral(SAMPLE_ATLAS);
    const Run run = floratab({"check", atlas});
    QCOMPARE(run.code, 0);

    // Every characteristic holds one of the values the record window offers, so a search built
    // from the lists finds the plants.
    const QString sizes[] = {
        QString::fromUtf8("Very small            < 20 \xC2\xB5m"),
        QString::fromUtf8("Small             20 -   30 \xC2\xB5m"),
        QString::fromUtf8("Medium          30 -   50 \xC2\xB5m"),
        QString::fromUtf8("Large             50 - 100 \xC2\xB5m"),
        QString::fromUtf8("Very large            >100 \xC2\xB5m"),
    };
    const QList<QPair<QString, QStringList>> lists{
        {"Psize", QStringList(std::begin(sizes), std::end(sizes))},
        {"shape",
         {"Round or irregulary round", "Oval, flattened", "Oval, elongated", "Long", "Triangular",
          "Semi-cirkular or Boat-shaped", "Multi-sided or irregular"}},
        {"apertures", {"0 or indefinite", "1-2", "3", "4-6", "7-12", "> 12"}},
        {"type",
         {"Pores only", "Furrows only", "Furrows with pores",
          "United or irregular furrows may occur"}},
        {"surface",
         {"Smooth or indefinite", "Granular", "Striate", "Net or pitted",
          "Isolated dots due to spines or other projections"}},
        {"exine",
         {"Thin", "Medium, no rods", "Medium with spaced rods or beaded",
          "Medium or thick with coarse external rods", "Layer of close, thin rods",
          "Long, thin spines", "Large, broad-based spines", "Small or very small spines or wats",
          "Other Projections"}},
        {"structure",
         {"Grain compund or with aier sacs", "Thickened or projecting edges to apertures",
          "Cap or Strak on apertures", "Granules or projections scattered on apertures",
          "Intine swollen beneath apertures", "Intine thick or very thick",
          "Cell contents granular"}},
        {"colour",
         {"White to grey", "Brown", "Red or pink", "Orange", "Yellow", "Green", "Blue to black"}},
    };
    // QString::arg replaces both %1 with the column name. If the query failed, rows() would return
    // the error text as a value, which is in none of the lists and so fails the test.
    for (const auto &[column, values] : lists) {
        const QStringList used = rows(
            atlas,
            QStringLiteral("SELECT DISTINCT %1 FROM Floratab WHERE %1 IS NOT NULL").arg(column));
        for (const QString &value : used)
            QVERIFY2(values.contains(value), qPrintable(column + ": \"" + value + "\""));
    }

    // The lower bounds here and on the colour query are above 1, so the single row that rows()
    // returns for an error cannot pass for a result.
    QVERIFY(rows(atlas, "SELECT Lbr FROM Floratab").size() >= 40);
    QCOMPARE(rows(atlas, "SELECT count(*) FROM Floratab WHERE plant IS NULL OR Botname IS NULL "
                         "OR Finname IS NULL OR Pollenplant IS NULL OR Nectarplant IS NULL"),
             QStringList{"0"});
    QVERIFY(rows(atlas, "SELECT plant FROM Floratab WHERE colour = 'Brown'").size() >= 2);
}

// QTEST_GUILESS_MAIN starts a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_GUILESS_MAIN(tst_Floratab)
#include "tst_floratab.moc"
