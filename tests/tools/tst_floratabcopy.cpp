// floratab copy and check against the test cluster: what a copy keeps, what it refuses, and that
// a target stays as it was when the copy fails or is stopped.
#include "atlascopy.h"
#include "atlasdb.h"
#include "thumbnailcheck.h"

#include "data/searchindex.h"
#include "engine/connection.h"
#include "engine/field.h"
#include "engine/graphiccodec.h"
#include "engine/server/pgconnection.h"
#include "engine/statement.h"
#include "engine/table.h"
#include "floratabrun.h"
#include "measure/measureschema.h"
#include "server/serverschema.h"
#include "support/testserver.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta;
using engine::SqlValue;
using engine::pg::PgConnection;

namespace {

using florasta::tools::test::floratab;
using florasta::tools::test::Run;

// The same size and colour give the same bytes within a run, so a test can build a picture again
// and compare it with what a copy delivered. wrapGraphic() puts the PNG in the form the atlas
// stores.
QByteArray picture(QSize size, Qt::GlobalColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return engine::wrapGraphic(bytes);
}

// Statement parameters count from 1 and the vector from 0, hence i + 1. One step runs a statement
// that returns no rows to its end; a query would stop at its first row, which is dropped.
void exec(engine::Connection &db, const QString &sql, const QVector<SqlValue> &values = {}) {
    engine::Statement statement(db, sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
    statement.step();
}

SqlValue text(const QString &value) {
    return SqlValue::fromText(value.toUtf8());
}

SqlValue number(qint64 value) {
    return SqlValue::fromInteger(value);
}

// An atlas of `records` plants numbered 1, 2, 4, 5, ... (3 was deleted, and so was the last one
// given, so the next new record must not take its number), with Danish names, pictures and
// their thumbnails (one picture that cannot be shown), measurements and a sample. Returns the
// file.
QString makeAtlas(const QString &dir, int records) {
    const QString file = tools::createAtlas(dir);
    const auto db = engine::Connection::openFile(file);
    measure::ensureMeasureTables(*db);
    {
        // The transaction has to be committed before rebuildThumbnails() opens the same file by
        // its path, or that would meet a locked database.
        engine::Connection::Transaction transaction(*db);
        // Makes two records too many, because two are deleted below. With records = 12 it writes 1
        // to 14, and without 3 and 14 there are 12 left, while the highest number given stays 14.
        // `records` has to be at least 2: with 1 the loop ends at 3, both deletes name record 3
        // and two records remain.
        for (int i = 1; i <= records + 2; ++i) {
            // Odd records get a PlantPic with the number in its width, so no two are alike. Record
            // 1 also has a PollenPic that is no image, and record 2 an empty text in Pictref where
            // the others hold NULL. Numbers divisible by 3 leave Nectarplant NULL.
            exec(*db,
                 QStringLiteral("INSERT INTO Floratab (Lbr, plant, Botname, Finname, Pollenplant, "
                                "Nectarplant, colour, comments, PlantPic, PollenPic, Pictref) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
                 {number(i), text(QStringLiteral("Æble %1").arg(i)),
                  text(QStringLiteral("Malus %1").arg(i)), text(QStringLiteral("Blåbærris")),
                  number(i % 2), i % 3 == 0 ? SqlValue::null() : number(1),
                  text(QStringLiteral("gulbrun ø")),
                  text(QStringLiteral("Første linje\nanden linje med \"citat\" og 'æ'")),
                  i % 2 ? SqlValue::fromBlob(picture(QSize(300 + i, 200), Qt::darkGreen))
                        : SqlValue::null(),
                  i == 1 ? SqlValue::fromBlob(engine::wrapGraphic(QByteArray("\0\1no\0pic", 9)))
                         : SqlValue::null(),
                  i == 2 ? text(QString()) : SqlValue::null()});
        }
        exec(*db, QStringLiteral("DELETE FROM Floratab WHERE Lbr IN (3, ?1)"),
             {number(records + 2)});
        exec(*db,
             QStringLiteral("INSERT INTO Measurements (record, page, objective, scale, polar, "
                            "equatorial, taken) VALUES (1, 'PollenPic', '40x', 0.25, 31.5, "
                            "28.25, '2026-05-01'), (2, 'PollenPic', '100x', 0.1, 12, 11, '')"));
        exec(*db, QStringLiteral("INSERT INTO Samples (id, name, apiary, notes) VALUES "
                                 "(7, 'Forårshonning', 'Æbelø', 'to linjer\nher')"));
        // The second count has record 0, which is no plant in the atlas, and a label instead.
        // There is no column list, so the values must follow the order of the table's columns.
        exec(*db, QStringLiteral("INSERT INTO SampleCounts VALUES (7, 1, '', 'Æble 1', 120, 0), "
                                 "(7, 0, 'A', 'ukendt type A', 3, 1)"));
        transaction.commit();
    }
    tools::rebuildThumbnails(file);
    return file;
}

// Every record of the folder's atlas as the engine reads it, field by field.
QList<QVector<SqlValue>> records(const QString &dir) {
    engine::Table table;
    table.setDatabaseName(dir);
    table.setTableName(QStringLiteral("Floratab"));
    table.open();
    QList<QVector<SqlValue>> out;
    for (table.first(); !table.eof(); table.next()) {
        QVector<SqlValue> row;
        for (int i = 0; i < table.fieldCount(); ++i)
            row << table.field(i)->value();
        out << row;
    }
    return out;
}

// The rows of `sql` in a file, columns joined by "|" (bytes as hex).
QStringList fileRows(const QString &file, const QString &sql) {
    // Read-only, so looking at a file cannot change what is compared. The text drops the type, so
    // an integer 1 and the text "1" look alike, and a float keeps six significant digits, enough
    // for values such as 31.5 and 28.25.
    const auto db = engine::Connection::openFile(file, engine::Connection::Mode::ReadOnly);
    engine::Statement statement(*db, sql);
    QStringList out;
    while (statement.step()) {
        QStringList columns;
        for (int i = 0; i < statement.columnCount(); ++i) {
            const SqlValue value = statement.value(i);
            columns << (value.type == SqlValue::Type::Blob
                            ? QString::fromLatin1(value.bytes.toHex())
                        : value.isNull()                      ? QStringLiteral("<null>")
                        : value.type == SqlValue::Type::Text  ? QString::fromUtf8(value.bytes)
                        : value.type == SqlValue::Type::Float ? QString::number(value.real)
                                                              : QString::number(value.integer));
        }
        out << columns.join(u'|');
    }
    return out;
}

// Compared between the first and the last file of a round trip. The queries sort their rows, so a
// table filled in another order still compares equal.
const QStringList OtherTables{
    QStringLiteral("SELECT record, field, jpeg, fingerprint FROM Thumbnails ORDER BY 1, 2"),
    QStringLiteral("SELECT * FROM Measurements ORDER BY id"),
    QStringLiteral("SELECT * FROM Samples ORDER BY id"),
    QStringLiteral("SELECT * FROM SampleCounts ORDER BY sample, record, label"),
};

// Opens a new connection for the call, so it sees what has been committed and nothing of a
// transaction still open elsewhere.
qint64 serverCount(const QString &uri, const QString &sql) {
    return PgConnection::open(uri)->exec(sql).integer(0, 0);
}

bool serverHasLayout(const QString &uri) {
    return server::hasServerLayout(*PgConnection::open(uri));
}

} // namespace

class TstFloratabCopy : public QObject {
    Q_OBJECT
private slots:
    void folderToServerToFolderKeepsEverything();
    void emptyAtlasIsCopied();
    void serverToServer();
    void targetWithRecordsIsRefused_data();
    void targetWithRecordsIsRefused();
    void refusedValueLeavesTargetAsItWas_data();
    void refusedValueLeavesTargetAsItWas();
    void stopLeavesTargetAsItWas_data();
    void stopLeavesTargetAsItWas();
    void killedCopyLeavesServerAsItWas();
    void checkJudgesServerThumbnails();
    void commandLine_data();
    void commandLine();
};

// Goes from a file to the server and back to a second file, then compares the two files. The steps
// depend on one another: the record added and deleted on the server moves the numbering on, and
// the end of the test counts on that.
void TstFloratabCopy::folderToServerToFolderKeepsEverything() {
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("source"));
    const QString sourceFile = makeAtlas(source, 12);
    // freshServerDatabase() gives a database without an atlas in it, so the copy has to make the
    // layout itself. freshServerAtlas(), used by other tests, already has the tables.
    const QString uri = support::freshServerDatabase(QStringLiteral("copy_roundtrip"));

    Run run = floratab({"copy", source, uri});
    QCOMPARE(run.code, 0);
    // The pictures are six PlantPic, of records 1, 5, 7, 9, 11 and 13, and the PollenPic of record
    // 1. That last one cannot be shown but still has a row among the thumbnails. 12 + 7 + 2 + 1 +
    // 2 gives the 24 rows announced.
    QVERIFY2(run.output.contains(u"Copied 12 records, 7 pictures, 7 thumbnails, 2 measurements, "
                                 "1 samples and 2 sample counts"),
             qPrintable(run.output));
    QVERIFY2(run.output.contains(u"floratab: copying 24 rows"), qPrintable(run.output));
    QVERIFY2(!run.output.contains(uri), qPrintable(run.output)); // the location names it

    // On the server: numbers kept, the next one past the deleted last record, pictures as bytes.
    const auto server = PgConnection::open(uri);
    QCOMPARE(server->exec(QStringLiteral("SELECT count(*) FROM \"Floratab\" WHERE \"Lbr\" = 3"))
                 .integer(0, 0),
             0);
    // The source gave out number 14 and then deleted that record, so 15 shows that the copy
    // carried the numbering over. Counting on from the highest record present, 13, would give 14.
    const auto added = server->exec(
        QStringLiteral("INSERT INTO \"Floratab\" (plant) VALUES ('Ny') RETURNING \"Lbr\""));
    QCOMPARE(added.integer(0, 0), 15);
    server->exec(QStringLiteral("DELETE FROM \"Floratab\" WHERE \"Lbr\" = 15"));
    const auto pictureRow =
        server->exec(QStringLiteral("SELECT \"PlantPic\", \"Finname\" FROM \"Floratab\" WHERE "
                                    "\"Lbr\" = 5"));
    QCOMPARE(pictureRow.bytes(0, 0), picture(QSize(305, 200), Qt::darkGreen));
    QCOMPARE(pictureRow.text(0, 1), QStringLiteral("Blåbærris"));
    run = floratab({"check", uri});
    QVERIFY2(run.code == 0, qPrintable(run.output));

    const QString back = temp.filePath(QStringLiteral("back"));
    run = floratab({"copy", uri, back});
    QVERIFY2(run.code == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains(u"Copied 12 records, 7 pictures, 7 thumbnails"),
             qPrintable(run.output));
    const QString backFile = QDir(back).filePath(QStringLiteral("Floratab.db"));

    const auto before = records(source);
    const auto after = records(back);
    QCOMPARE(after.size(), 12);
    QCOMPARE(after.size(), before.size());
    // Goes field by field so that a failure names the place. The numbers in the message are
    // positions from 0, not Lbr.
    for (qsizetype r = 0; r < before.size(); ++r) {
        for (qsizetype c = 0; c < before[r].size(); ++c)
            QVERIFY2(after[r][c] == before[r][c],
                     qPrintable(QStringLiteral("record %1, field %2").arg(r).arg(c)));
    }
    for (const QString &sql : OtherTables)
        QCOMPARE(fileRows(backFile, sql), fileRows(sourceFile, sql));
    // The numbering goes on where the server's did: it gave 15 to the record added there.
    QCOMPARE(fileRows(backFile, QStringLiteral("SELECT seq FROM sqlite_sequence")),
             QStringList{QStringLiteral("15")});
    // The text search was built from the copied records.
    const auto db = engine::Connection::openFile(backFile);
    QVERIFY(data::hasSearchIndex(*db));
    // The search word is written without Danish letters, while the records hold "Blåbærris"; 12
    // hits mean that the index finds å as aa and æ as ae.
    QCOMPARE(fileRows(backFile, QStringLiteral("SELECT count(*) FROM FloratabText WHERE "
                                               "FloratabText MATCH 'blaabaerris'"))
                 .value(0),
             QStringLiteral("12"));
    run = floratab({"check", back});
    QVERIFY2(run.code == 0, qPrintable(run.output));
}

// With no rows to send the copy must still make the layout, since a database without one does not
// count as an atlas and could not be copied back.
void TstFloratabCopy::emptyAtlasIsCopied() {
    QTemporaryDir temp;
    tools::createAtlas(temp.filePath(QStringLiteral("empty")));
    const QString uri = support::freshServerDatabase(QStringLiteral("copy_empty"));
    Run run = floratab({"copy", temp.filePath(QStringLiteral("empty")), uri});
    QVERIFY2(run.code == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains(u"Copied 0 records"), qPrintable(run.output));
    QVERIFY(serverHasLayout(uri));
    QCOMPARE(serverCount(uri, QStringLiteral("SELECT count(*) FROM \"Floratab\"")), 0);
    run = floratab({"copy", uri, temp.filePath(QStringLiteral("back"))});
    QVERIFY2(run.code == 0, qPrintable(run.output));
    QCOMPARE(records(temp.filePath(QStringLiteral("back"))).size(), 0);
}

void TstFloratabCopy::serverToServer() {
    QTemporaryDir temp;
    makeAtlas(temp.path(), 3);
    const QString first = support::freshServerDatabase(QStringLiteral("copy_first"));
    // This target has its tables already but no records, which a copy accepts;
    // targetWithRecordsIsRefused() covers the other case.
    const QString second = support::freshServerAtlas(QStringLiteral("copy_second"));
    QCOMPARE(floratab({"copy", temp.path(), first}).code, 0);
    const Run run = floratab({"copy", first, second});
    QVERIFY2(run.code == 0, qPrintable(run.output));
    // Folds the table into one string, so both servers compare as a single value. concat_ws leaves
    // out NULL, so a record without a picture gives just "2|Æble 2", and md5 stands for the
    // picture's bytes.
    const QString rows =
        QStringLiteral("SELECT string_agg(concat_ws('|', \"Lbr\", plant, md5(\"PlantPic\")), ',' "
                       "ORDER BY \"Lbr\") FROM \"Floratab\"");
    QCOMPARE(PgConnection::open(second)->exec(rows).text(0, 0),
             PgConnection::open(first)->exec(rows).text(0, 0));
    QCOMPARE(serverCount(second, QStringLiteral("SELECT count(*) FROM \"SampleCounts\"")), 2);
}

void TstFloratabCopy::targetWithRecordsIsRefused_data() {
    // Despite its name the column holds a whole INSERT statement. A sample without a plant is
    // enough for a refusal.
    QTest::addColumn<QString>("table");
    QTest::addRow("a record") << "INSERT INTO \"Floratab\" (plant) VALUES ('Her')";
    QTest::addRow("only a sample") << "INSERT INTO \"Samples\" (name) VALUES ('Prøve')";
}

void TstFloratabCopy::targetWithRecordsIsRefused() {
    QFETCH(QString, table);
    QTemporaryDir temp;
    makeAtlas(temp.path(), 2);
    const QString uri = support::freshServerAtlas(QStringLiteral("copy_full"));
    PgConnection::open(uri)->exec(table);
    const Run run = floratab({"copy", temp.path(), uri});
    QCOMPARE(run.code, 3);
    QVERIFY2(run.output.contains(u"holds records already"), qPrintable(run.output));
    QCOMPARE(serverCount(uri, QStringLiteral("SELECT (SELECT count(*) FROM \"Floratab\") + "
                                             "(SELECT count(*) FROM \"Samples\")")),
             1);
}

void TstFloratabCopy::refusedValueLeavesTargetAsItWas_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    // Neither can the engine write; another program can, and the server refuses it.
    QTest::addRow("text that is not UTF-8")
        << "UPDATE Floratab SET colour = CAST(x'C3FF' AS TEXT) WHERE Lbr = 9"
        << "refuses record 9: invalid byte sequence";
    // The name has 43 characters where the column takes 30. The server counts characters, not
    // bytes: checkJudgesServerThumbnails() stores 30 characters of 60 bytes there.
    QTest::addRow("text longer than its column")
        << "UPDATE Floratab SET plant = 'Æble med et meget langt navn, alt for langt' WHERE Lbr = 8"
        << "refuses record 8: value too long";
    // makeAtlas() wrote measurements 1 and 2, so this one gets id 3. The file takes a row for the
    // missing record 99; the server does not.
    QTest::addRow("measurement of a deleted record")
        << "INSERT INTO Measurements (record, page, objective, scale, polar, equatorial, taken) "
           "VALUES (99, 'PollenPic', '40x', 1, 1, 1, '')"
        << "refuses \"Measurements\" row id = 3";
}

void TstFloratabCopy::refusedValueLeavesTargetAsItWas() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QTemporaryDir temp;
    const QString file = makeAtlas(temp.path(), 10);
    exec(*engine::Connection::openFile(file), damage);
    const QString uri = support::freshServerDatabase(QStringLiteral("copy_refused"));
    const Run run = floratab({"copy", temp.path(), uri});
    QCOMPARE(run.code, 3);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
    QVERIFY2(run.output.contains(u"nothing was copied"), qPrintable(run.output));
    QVERIFY(!serverHasLayout(uri)); // the layout went with the rows
}

void TstFloratabCopy::stopLeavesTargetAsItWas_data() {
    QTest::addColumn<bool>("toServer");
    QTest::addRow("to a server") << true;
    QTest::addRow("to a folder") << false;
}

// Calls tools::copyAtlas() directly instead of the program, because the test has to hand in the
// callback that stops the copy. The folder case takes its source from the server, so the atlas is
// first copied there in full.
void TstFloratabCopy::stopLeavesTargetAsItWas() {
    QFETCH(bool, toServer);
    QTemporaryDir temp;
    makeAtlas(temp.filePath(QStringLiteral("source")), 200);
    const QString server = support::freshServerDatabase(QStringLiteral("copy_stopped"));
    QString from = temp.filePath(QStringLiteral("source"));
    QString to = temp.filePath(QStringLiteral("target"));
    if (toServer) {
        to = server;
    } else {
        QCOMPARE(floratab({"copy", from, server}).code, 0);
        from = server;
    }
    qint64 seen = 0;
    qint64 whole = 0;
    // Returning false asks the copy to stop, which happens at the first report of half the total
    // or more. seen and whole keep the last report, so the check below can tell a stop on the way
    // from one at the start or the end.
    const auto stopHalfWay = [&](qint64 done, qint64 total) {
        seen = done;
        whole = total;
        return done < total / 2;
    };
    QVERIFY_THROWS_EXCEPTION(tools::TransferCancelled, tools::copyAtlas(from, to, stopHalfWay));
    QVERIFY2(seen > 0 && seen < whole, qPrintable(QStringLiteral("%1 of %2").arg(seen).arg(whole)));
    if (toServer) {
        QVERIFY(!serverHasLayout(server));
    } else {
        // The folder itself stays, but with no files in it, hidden ones included: neither a
        // half-written atlas nor its journal may be left.
        QVERIFY(QDir(to).exists());
        QCOMPARE(QDir(to).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// The server undoes the transaction of a client that went away in the middle of it.
void TstFloratabCopy::killedCopyLeavesServerAsItWas() {
    QTemporaryDir temp;
    const QString file = makeAtlas(temp.path(), 2);
    // Enough rows that the copy is still going when it is killed.
    exec(*engine::Connection::openFile(file),
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE "
                        "i < 20000) INSERT INTO Floratab (Lbr, plant, comments) "
                        "SELECT i, 'Plante ' || i, printf('%.500c', 'x') FROM n"));
    const QString uri = support::freshServerDatabase(QStringLiteral("copy_killed"));
    // Started by hand, since floratab() returns the exit code and so waits for the end, which
    // leaves nothing to kill. With merged channels the first line wakes waitForReadyRead()
    // whichever channel it is written to.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(FLORATAB_EXE), {QStringLiteral("copy"), temp.path(), uri});
    QVERIFY(process.waitForReadyRead(60000)); // "copying ... rows": the transaction is open
    // kill() gives the program no chance to roll back on its own, so the undoing is left to the
    // server.
    process.kill();
    process.waitForFinished();
    // Case matters: "copying" is expected in the output, while "Copied" comes when the work is
    // done.
    QVERIFY2(!process.readAll().contains("Copied"), "the copy ended before it was stopped");
    // The server notices the closed connection at once; wait for its backend to go.
    QTRY_COMPARE_WITH_TIMEOUT(
        serverCount(support::testServerUri(QStringLiteral("postgres")),
                    QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                   "'copy_killed'")),
        0, 10000);
    // Asked after the backend has gone, since until then its transaction might still be open. The
    // wait connects to the database "postgres", because a connection to copy_killed would show up
    // in the count itself.
    QVERIFY(!serverHasLayout(uri));
}

void TstFloratabCopy::checkJudgesServerThumbnails() {
    QTemporaryDir temp;
    makeAtlas(temp.path(), 3);
    const QString uri = support::freshServerDatabase(QStringLiteral("copy_checked"));
    QCOMPARE(floratab({"copy", temp.path(), uri}).code, 0);
    Run run = floratab({"check", uri});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.output.endsWith(u"as florasta: ok\n"), qPrintable(run.output));

    const auto db = PgConnection::open(uri);
    // Three faults of different kinds: a fingerprint that no longer fits its picture, a picture
    // whose thumbnail is gone, and a text too long in bytes. 30 times æ is 30 characters, which
    // the server accepts, but 60 bytes, and check measures bytes.
    db->exec(QStringLiteral("UPDATE \"Thumbnails\" SET fingerprint = '\\x00' WHERE record = 1 "
                            "AND field = 'PlantPic'"));
    db->exec(QStringLiteral("DELETE FROM \"Thumbnails\" WHERE field = 'PollenPic'"));
    db->exec(QStringLiteral("UPDATE \"Floratab\" SET plant = repeat('æ', 30) WHERE \"Lbr\" = 2"));
    run = floratab({"check", uri});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.output.contains(u"thumbnail of record 1, PlantPic: it was made from another "
                                 "picture"),
             qPrintable(run.output));
    QVERIFY2(run.output.contains(u"1 pictures have no thumbnail yet"), qPrintable(run.output));
    QVERIFY2(run.output.contains(u"record 2, plant: 60 bytes of text where the column holds 30"),
             qPrintable(run.output));
}

void TstFloratabCopy::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString missing = support::testServerUri(QStringLiteral("no_such_atlas"));
    // Made once while the table is filled and shared by three rows. That works because they leave
    // it empty: the copy that has it as target fails on the missing source.
    const QString bare = support::freshServerDatabase(QStringLiteral("copy_bare"));
    QTest::addRow("copy without a target")
        << QStringList{"copy", "a"} << 2 << "copy takes where from and where to";
    QTest::addRow("copy from a missing folder")
        << QStringList{"copy", "/nonexistent/atlas", bare} << 3 << "/nonexistent/atlas";
    QTest::addRow("copy from a database without an atlas")
        << QStringList{"copy", bare, "/tmp/x"} << 3 << "the database holds no atlas";
    QTest::addRow("check a missing database")
        << QStringList{"check", missing} << 3 << "database \"no_such_atlas\" does not exist";
    // The same lack gives code 1 here and 3 for copy: check reports it as its finding, while copy
    // cannot do its work.
    QTest::addRow("check a database without an atlas")
        << QStringList{"check", bare} << 1 << "the database holds no atlas";
}

void TstFloratabCopy::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Run run = floratab(args);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
    QCOMPARE(run.code, code);
}

QTEST_MAIN(TstFloratabCopy)
#include "tst_floratabcopy.moc"
