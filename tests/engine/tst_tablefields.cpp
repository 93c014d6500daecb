/*
 * Tests how a Table opens its file and how its fields read, write and store values. Before each
 * test and each data row a temporary directory gets a fresh file with one plant, plus a session
 * and a table that is still closed, so a test can damage the file or choose an index before
 * openTable() opens it. Values are then checked from both sides: set through a field and read back
 * with rawSql(), or stored with rawSql() and read through a field. Expected failures arrive as
 * EngineError.
 */
#include "enginefixture.h"

#include "engine/engineerror.h"
#include "engine/graphiccodec.h"
#include "engine/table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace florasta::engine;
using namespace florasta::engine::test;

class TstTableFields : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openErrors_data();
    void openErrors();
    void names_data();
    void names();
    void kinds();
    void invalidUtf8ReadsEmptyAndStays();
    void logicalHasNoValueState();
    void pictureRoundTrip();
    void columnsAfterPicturesReadOnDemand();
    void idleConnectionsDropped();
    void readOnlyDirectory_data();
    void readOnlyDirectory();

private:
    Table &openTable();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Table> m_table;
    QString m_file;
};

void TstTableFields::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = createTable(m_dir->path());
    insertPlants(m_file, {{"Heather", "Calluna vulgaris"}});
    m_session = std::make_unique<Session>(m_dir->filePath(QStringLiteral("engine.cfg")));
    m_table = std::make_unique<Table>(*m_session);
}

void TstTableFields::cleanup() {
    m_table.reset();
    m_session.reset();
    // readOnlyDirectory() takes write permission away, and files cannot be removed from a
    // directory without it, so it is given back before m_dir deletes the tree. Doing it here also
    // covers a test that returned early.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

// Opens the member table on the fixture and returns that same object. Settings made on m_table
// beforehand, such as the index name in openErrors(), take part in the opening, and an EngineError
// from open() reaches the caller.
Table &TstTableFields::openTable() {
    m_table->setDatabaseName(m_dir->path());
    m_table->setTableName(QStringLiteral("Floratab.db"));
    m_table->open();
    return *m_table;
}

// The damage words are matched against the branches in openErrors(). One without a branch, here
// "index", falls to the last else, so a misspelt word would quietly test a missing index instead.
void TstTableFields::openErrors_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message"); // %1: the table file

    QTest::addRow("missing file") << "remove"
                                  << "Table not found: %1";
    QTest::addRow("not a database") << "text"
                                    << "%1 is not a database file";
    QTest::addRow("empty file") << "empty"
                                << "%1 is not a database file";
    QTest::addRow("truncated") << "truncate"
                               << "%1 is truncated";
    QTest::addRow("no such table in the file") << "other table"
                                               << "Table Floratab not found in file %1";
    QTest::addRow("no such index") << "index"
                                   << "Index Nope not found on table Floratab (file %1)";
}

void TstTableFields::openErrors() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    // Enough records for the file to span many pages.
    rawSql(m_file,
           QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 200) INSERT INTO Floratab (comments) SELECT ? FROM n"),
           {SqlValue::fromText(QByteArray(500, 'c'))});
    QFile file(m_file);
    if (damage == "remove") {
        QVERIFY(file.remove());
    } else if (damage == "text" || damage == "empty") {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (damage == "text")
            file.write(QByteArray(4096, 'x'));
    } else if (damage == "truncate") {
        // The 200 comments of 500 bytes make about 100 000 bytes, so halving the file removes
        // whole pages but keeps the header at its start. That is why truncation is expected here
        // and not "not a database file".
        QVERIFY(file.resize(file.size() / 2));
    } else if (damage == "other table") {
        // QFile::rename() does not overwrite an existing file, so the fixture has to go before the
        // file holding table Other can take its name.
        QVERIFY(file.remove());
        QFile::rename(createTable(m_dir->path(), QStringLiteral("Other")), m_file);
    } else {
        // An unknown index name is accepted while the table is closed. This call stands outside
        // the try block, so the error has to come from open().
        m_table->setIndexName(QStringLiteral("Nope"));
    }
    file.close();
    try {
        openTable();
        QFAIL("no error raised");
    } catch (const EngineError &error) {
        QVERIFY2(error.message().startsWith(message.arg(m_file)), qPrintable(error.message()));
    }
    QVERIFY(!m_table->isActive());
}

void TstTableFields::names_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");

    QTest::addRow("alias") << "Atlas"
                           << "Floratab.db";
    QTest::addRow("directory") << "%1"
                               << "Floratab.db";
    QTest::addRow("directory with separator") << "%1/"
                                              << "Floratab.db";
    QTest::addRow("no extension") << "%1"
                                  << "Floratab";
    QTest::addRow("other letter case") << "%1"
                                       << "floratab.DB";
}

void TstTableFields::names() {
    QFETCH(QString, database);
    QFETCH(QString, table);
    m_session->addStandardAlias(QStringLiteral("Atlas"), m_dir->path() + QLatin1Char('/'));
    // The data function runs before init() has made the directory, hence the placeholder that is
    // filled in here. The alias row has none and stays as it is.
    m_table->setDatabaseName(QString(database).replace(QLatin1String("%1"), m_dir->path()));
    m_table->setTableName(table);
    m_table->open();
    QCOMPARE(m_table->fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("Heather"));
}

void TstTableFields::kinds() {
    Table &table = openTable();
    QCOMPARE(table.fieldNames(), (QStringList{"Lbr", "plant", "Botname", "Pollenplant", "comments",
                                              "PlantPic", "FlowerPic"}));
    // The size is the declared length for Text and 0 for the other kinds. A Memo thus has no
    // length to be cut to, and the 300 characters below come back whole.
    const struct {
        const char *name;
        FieldKind kind;
        int size;
    } expected[] = {{"LBR", FieldKind::AutoIncrement, 0}, {"Plant", FieldKind::Text, 10},
                    {"botname", FieldKind::Text, 20},     {"pollenplant", FieldKind::Logical, 0},
                    {"Comments", FieldKind::Memo, 0},     {"plantpic", FieldKind::Graphic, 0}};
    for (const auto &e : expected) {
        Field *field = table.fieldByName(QString::fromLatin1(e.name));
        QCOMPARE(field->kind(), e.kind);
        QCOMPARE(field->size(), e.size);
    }
    QVERIFY(table.findField(QStringLiteral("colour")) == nullptr);
    QVERIFY_THROWS_EXCEPTION(EngineError, table.fieldByName(QStringLiteral("colour")));
    table.edit();
    // The record is being edited here, so the refusal is due to the kind of field and not to
    // browsing. The edit survives it, as the memo is set and posted next.
    QVERIFY_THROWS_EXCEPTION(EngineError,
                             table.fieldByName(QStringLiteral("Lbr"))->setAsInteger(7));
    table.fieldByName(QStringLiteral("comments"))->setAsString(QString(300, QLatin1Char('m')));
    table.post();
    QCOMPARE(table.fieldByName(QStringLiteral("comments"))->asString().size(), 300);
}

// Byte E6 opens a three-byte sequence in UTF-8, but the r after it is no continuation byte, so the
// text cannot be decoded and reads as empty. Posting another field must not write that empty text
// back. The stored bytes change once plant itself is set, and æ then becomes C3 A6.
void TstTableFields::invalidUtf8ReadsEmptyAndStays() {
    // An æ of a single-byte code page followed by a letter.
    rawSql(m_file, QStringLiteral("UPDATE Floratab SET plant = ?"), {text("Bl\xE6r")});
    Table &table = openTable();
    QCOMPARE(table.fieldByName(QStringLiteral("plant"))->asString(), QString());
    table.edit();
    table.fieldByName(QStringLiteral("Botname"))->setAsString(QStringLiteral("Rubus"));
    table.post();
    QCOMPARE(rawSql(m_file, QStringLiteral("SELECT plant FROM Floratab")).first(), text("Bl\xE6r"));
    table.edit();
    table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Blær"));
    table.post();
    QCOMPARE(rawSql(m_file, QStringLiteral("SELECT plant FROM Floratab")).first(),
             text("Bl\xC3\xA6r"));
}

void TstTableFields::logicalHasNoValueState() {
    Table &table = openTable();
    Field *flag = table.fieldByName(QStringLiteral("Pollenplant"));
    QVERIFY(flag->isNull());
    QCOMPARE(flag->asString(), QString());
    table.edit();
    flag->setAsString(QStringLiteral("True"));
    table.post();
    QCOMPARE(flag->asString(), QStringLiteral("True"));
    QVERIFY(flag->asBoolean());
    table.edit();
    flag->setAsBoolean(false);
    table.post();
    QCOMPARE(flag->asString(), QStringLiteral("False"));
    table.edit();
    // A text that is neither true nor false is refused without ending the edit, so clear() and
    // post() can follow without another edit().
    QVERIFY_THROWS_EXCEPTION(EngineError, flag->setAsString(QStringLiteral("maybe")));
    flag->clear();
    table.post();
    QVERIFY(rawSql(m_file, QStringLiteral("SELECT Pollenplant FROM Floratab")).first().isNull());
}

// Short columns stored after the pictures are left out of a step (reaching them walks the
// pictures' overflow pages) but read, written and searched as any other.
void TstTableFields::columnsAfterPicturesReadOnDemand() {
    const QString dir = m_dir->filePath(QStringLiteral("after"));
    QVERIFY(QDir().mkpath(dir));
    const QString file = createTable(
        dir, QStringLiteral("Floratab"),
        QStringLiteral("CREATE TABLE \"%1\" (Lbr INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "plant VARCHAR(10), PlantPic BLOB, Ppict VARCHAR(10), Dpict VARCHAR(10));"
                       "CREATE INDEX D ON \"%1\"(Dpict);"));
    rawSql(file, QStringLiteral("INSERT INTO Floratab (plant, Ppict, Dpict) VALUES "
                                "('Heather', 'p1', 'd2'), ('Ling', 'p2', 'd1')"));
    Table table(*m_session);
    table.setDatabaseName(dir);
    table.setTableName(QStringLiteral("Floratab"));
    table.open();
    QCOMPARE(table.fieldByName(QStringLiteral("Ppict"))->asString(), QStringLiteral("p1"));
    table.next();
    // The same field is read again after a step to show that the value fetched on demand for
    // record 1 is not reused for record 2.
    QCOMPARE(table.fieldByName(QStringLiteral("Ppict"))->asString(), QStringLiteral("p2"));
    table.edit();
    table.fieldByName(QStringLiteral("Ppict"))->setAsString(QStringLiteral("new"));
    table.post();
    QCOMPARE(rawSql(file, QStringLiteral("SELECT Ppict FROM Floratab WHERE Lbr = 2")).first().bytes,
             QByteArray("new"));
    QCOMPARE(table.fieldByName(QStringLiteral("Dpict"))->asString(), QStringLiteral("d1"));
    // By D, d1 (Ling) comes before d2 (Heather), the reverse of the record numbers, so first()
    // lands on record 2 and the key d2 leads back to record 1.
    table.setIndexName(QStringLiteral("D"));
    table.first();
    QCOMPARE(table.fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("Ling"));
    QVERIFY(table.findKey(QStringLiteral("d2")));
    QCOMPARE(table.fieldByName(QStringLiteral("Ppict"))->asString(), QStringLiteral("p1"));
}

void TstTableFields::pictureRoundTrip() {
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    // One odd pixel off the centre gives away a mirrored picture: in 5 by 4 pixels column 3
    // mirrors to column 1 and row 2 to row 1, and both places are yellow.
    picture.setPixel(3, 2, qRgb(1, 2, 3));
    const QByteArray flower = wrapBitmapFile("BM" + QByteArray(30, 'f'));
    rawSql(m_file, QStringLiteral("UPDATE Floratab SET FlowerPic = ?"),
           {SqlValue::fromBlob(flower)});

    Table &table = openTable();
    table.edit();
    table.fieldByName(QStringLiteral("PlantPic"))->setImage(picture);
    table.post();
    table.close();
    table.open();
    const QImage back = table.fieldByName(QStringLiteral("plantpic"))->image();
    QCOMPARE(back.pixel(3, 2), picture.pixel(3, 2));
    QCOMPARE(table.fieldByName(QStringLiteral("FlowerPic"))->asBytes(), flower);
    const QByteArray stored =
        rawSql(m_file, QStringLiteral("SELECT PlantPic FROM Floratab")).first().bytes;
    // The length is given because a zero byte would end the literal early. The PNG signature is
    // expected at offset 8, so eight bytes stand before the picture data.
    QCOMPARE(stored.left(4), QByteArray("\x01\x00\x00\x01", 4));
    QCOMPARE(stored.mid(8, 4), QByteArray("\x89PNG"));

    // A value that is not a bitmap fails only when the picture is asked for.
    rawSql(m_file, QStringLiteral("UPDATE Floratab SET PlantPic = x'474946'"));
    table.refresh();
    QCOMPARE(table.fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("Heather"));
    QVERIFY_THROWS_EXCEPTION(EngineError, table.fieldByName(QStringLiteral("PlantPic"))->image());
}

void TstTableFields::idleConnectionsDropped() {
    Table &table = openTable();
    Table second(*m_session);
    // The same file under another spelling: trailing separator, lower case, no extension. Taken as
    // a different file, it would get a second connection.
    second.setDatabaseName(m_dir->path() + QLatin1Char('/'));
    second.setTableName(QStringLiteral("floratab"));
    second.open();
    QCOMPARE(m_session->connectionCount(), 1); // one file, one shared connection
    // Both tables are open, so their connection is in use and stays. It goes once they are closed,
    // and opening a table again makes a new one.
    m_session->dropConnections();
    QCOMPARE(m_session->connectionCount(), 1);
    table.close();
    second.close();
    m_session->dropConnections();
    QCOMPARE(m_session->connectionCount(), 0);
    table.open();
    QCOMPARE(m_session->connectionCount(), 1);
}

void TstTableFields::readOnlyDirectory_data() {
    QTest::addColumn<bool>("permissions");
    QTest::addRow("directory without write permission") << true;
    // What root meets too: the journal cannot be created beside the table.
    QTest::addRow("journal cannot be created") << false;
}

void TstTableFields::readOnlyDirectory() {
    QFETCH(bool, permissions);
    // Opened while the directory is still writable, so the failure comes from the edit or the post
    // and not from open().
    Table &table = openTable();
    if (permissions) {
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner);
        // Permission bits do not bind root, so the real effect is asked for before relying on it.
        if (access(m_dir->path().toLocal8Bit().constData(), W_OK) == 0)
            QSKIP("the directory stays writable for this user (root)");
    } else {
        // SQLite names its rollback journal after the database file with -journal appended, so a
        // directory of that name stands in its way.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Floratab.db-journal")));
    }
    try {
        table.edit();
        table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Ling"));
        table.post();
        QFAIL("no error raised");
    } catch (const EngineError &error) {
        QVERIFY2(error.message().contains(m_file), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("directory")),
                 qPrintable(error.message()));
    }
    QVERIFY(table.state() != Table::State::Inactive);
}

QTEST_GUILESS_MAIN(TstTableFields)
#include "tst_tablefields.moc"
