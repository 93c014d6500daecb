// The query on both kinds of atlas: the atlas file and a server atlas hold the same plants, and
// every case marked for both runs on each.
#include "enginefixture.h"

#include "engine/engineerror.h"
#include "engine/query.h"
#include "engine/server/pgconnection.h"
#include "engine/table.h"
#include "support/testserver.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <thread>

using namespace florasta::engine;
using namespace florasta::engine::test;

// Runs searches through Query against a temporary directory holding Floratab.db and against a
// server database, and checks rows, errors, decoding, paging and stopping. The server atlas is
// filled once in initTestCase() and shared by all tests, so a test must leave its rows as it found
// them; the file atlas and the session are built anew by init() for each test row. Most tables of
// cases feed run(), which opens a query and collects one field as text. The error tests also
// compare both atlases before and after, since a refused statement must leave no trace.
class TstQuery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void errors_data();
    void errors();
    void searchesNeverWrite_data();
    void searchesNeverWrite();
    void fieldsByNameAndDecoding();
    void finishedQueryLetsTableWrite();
    void serverFieldsDecodeAsTheFileDoes();
    void serverAliasNamesTheAtlas();
    void readsPastAPage_data();
    void readsPastAPage();
    void interruptStopsRunningSearch_data();
    void interruptStopsRunningSearch();
    void interruptWaitingBeforeOpen_data();
    void interruptWaitingBeforeOpen();

private:
    // What setDatabaseName() takes for either backend. The directory comes without a trailing
    // slash here, while run() adds one, so both spellings get used.
    QString database(bool server) const { return server ? m_serverUri : m_dir->path(); }
    // One text for the server table's record numbers and plants, taken before and after a refused
    // statement to show that nothing changed.
    QString serverPlants() const;
    QStringList run(const QStringList &sql, bool server = false,
                    const QString &field = QStringLiteral("Plant"));
    // Set once in initTestCase() and kept for the whole run, unlike the three members below, which
    // init() sets again for each test row.
    QString m_serverUri;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so that it is destroyed before the directory its configuration path
    // points into.
    std::unique_ptr<Session> m_session;
    QString m_file;
};

namespace {

// Names the data rows. It returns string literals, so the pointer stays valid for as long as
// addRow() formats with it.
const char *backend(bool server) {
    return server ? "server" : "file";
}

} // namespace

void TstQuery::initTestCase() {
    // The name comes back in the messages that errors_data() expects ("server
    // florasta_tst_query"), so the two have to change together.
    m_serverUri = florasta::support::freshServerAtlas(QStringLiteral("florasta_tst_query"));
    const auto db = pg::PgConnection::open(m_serverUri);
    // The plants of init(), with the same record numbers.
    for (const auto &[plant, botanic] :
         QVector<QPair<const char *, const char *>>{{"Clover", "Trifolium repens"},
                                                    {"Æble", "Malus"},
                                                    {"Clover", "Trifolium pratense"},
                                                    {nullptr, "Calluna"}})
        db->exec(QStringLiteral("INSERT INTO \"Floratab\" (plant, \"Botname\") VALUES ($1, $2)"),
                 {plant ? text(plant) : SqlValue::null(), text(botanic)});
    // Record 2 gets its memo as in init(), but also a true Pollenplant, which the file's record 2
    // lacks. serverFieldsDecodeAsTheFileDoes() reads that value.
    db->exec(QStringLiteral("UPDATE \"Floratab\" SET comments = 'Brown pollen loads', "
                            "\"Pollenplant\" = true WHERE \"Lbr\" = 2"));
}

QString TstQuery::serverPlants() const {
    // Gives "1Clover,2Æble,3Clover,4" for the rows of initTestCase(). Without coalesce() the null
    // plant would turn the whole item null and string_agg() would skip record 4; ORDER BY keeps
    // the text the same from call to call. The new connection sees what has been committed,
    // whatever the query under test did on its own.
    return pg::PgConnection::open(m_serverUri)
        ->exec(QStringLiteral("SELECT string_agg(\"Lbr\" || coalesce(plant, ''), ',' ORDER BY "
                              "\"Lbr\") FROM \"Floratab\""))
        .text(0, 0);
}

// QTest calls this before each data row, so a case that writes to the file, such as
// finishedQueryLetsTableWrite(), cannot disturb the next one.
void TstQuery::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = createTable(m_dir->path());
    insertPlants(m_file, {{"Clover", "Trifolium repens"},
                          {"Æble", "Malus"},
                          {"Clover", "Trifolium pratense"},
                          {QString(), "Calluna"}});
    // The one memo in the table, so a search on comments can find record 2 and no other.
    rawSql(m_file,
           QStringLiteral("UPDATE Floratab SET comments = 'Brown pollen loads' WHERE Lbr = 2"));
    m_session = std::make_unique<Session>(m_dir->filePath(QStringLiteral("engine.cfg")));
    // Lets tests name the directory as "Atlas" as well as by its path.
    m_session->addStandardAlias(QStringLiteral("Atlas"), m_dir->path());
}

// The session goes before the directory, because its configuration path lies inside it.
void TstQuery::cleanup() {
    m_session.reset();
    m_dir.reset();
}

// Each item of sql is one line of the statement, which is what the line numbers in errors_data()
// count. The default field "Plant" differs in case from the column plant, so each call also relies
// on names being matched without regard to case. An EngineError passes through to the caller.
QStringList TstQuery::run(const QStringList &sql, bool server, const QString &field) {
    Query query(*m_session);
    // The trailing slash must not be doubled in messages: errors() looks for the directory, a
    // single slash and then "Nope.db".
    query.setDatabaseName(server ? m_serverUri : m_dir->path() + QLatin1Char('/'));
    query.setSql(sql);
    query.open();
    QStringList values;
    // An empty result is at eof() straight after first(), so the loop body never runs and the list
    // stays empty, as several rows expect.
    for (query.first(); !query.eof(); query.next())
        values.append(query.fieldText(field));
    return values;
}

void TstQuery::rows_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("plants");

    // The plants in the order of Lbr. Record 4 has a null plant, which fieldText() gives as an
    // empty text.
    const QStringList all{"Clover", "Æble", "Clover", ""};
    // Both backends get the same statements and the same expected plants, so a difference between
    // them shows as one failing row.
    for (const bool server : {false, true}) {
        const char *on = backend(server);
        QTest::addRow("%s: whole table", on)
            << server << QStringList{"SELECT * ", "FROM Floratab", "ORDER BY Lbr"} << all;
        // PostgreSQL folds unquoted names to small letters and would miss "Floratab" and "Lbr", so
        // the names have to be matched to their stored spelling first.
        QTest::addRow("%s: table name in other letter case", on)
            << server << QStringList{"SELECT * ", "FROM floratab", "ORDER BY lbr"} << all;
        QTest::addRow("%s: table name with extension", on)
            << server << QStringList{"SELECT * ", "FROM \"Floratab.db\"", "ORDER BY Lbr"} << all;
        // SQLite's built-in upper() changes ASCII letters alone. Here "%æb%" has to become "%ÆB%"
        // and Æble "ÆBLE" for the row to be found.
        QTest::addRow("%s: Upper folds letters outside ASCII", on)
            << server
            << QStringList{"SELECT * ", "FROM Floratab", "WHERE Upper(plant) LIKE Upper(\"%æb%\")"}
            << QStringList{"Æble"};
        QTest::addRow("%s: Lower folds them too", on)
            << server << QStringList{"SELECT * FROM Floratab WHERE Lower(plant) = \"æble\""}
            << QStringList{"Æble"};
        // SQLite's LIKE ignores the case of ASCII letters unless told otherwise. The empty result
        // shows that "clover" must not match Clover, which is why the other searches wrap both
        // sides in Upper().
        QTest::addRow("%s: LIKE compares letter case", on)
            << server << QStringList{"SELECT * ", "FROM Floratab", "WHERE plant LIKE \"clover\""}
            << QStringList{};
        // The pattern holds one backslash. PostgreSQL's default would read \i as a plain i and
        // find both Trifolium rows; with no escape character the backslash must itself be in the
        // text, and no name has one.
        QTest::addRow("%s: LIKE has no escape character", on)
            << server << QStringList{"SELECT * FROM Floratab WHERE Botname LIKE \"Trifol\\ium%\""}
            << QStringList{};
        QTest::addRow("%s: LIKE on the memo", on)
            << server
            << QStringList{"SELECT * ", "FROM Floratab",
                           "WHERE Upper(comments) LIKE Upper(\"%brown%\")"}
            << QStringList{"Æble"};
        // A double-quoted text that equals a column name stays a text.
        QTest::addRow("%s: quoted text equal to a column name", on)
            << server << QStringList{"SELECT * ", "FROM Floratab", "WHERE plant = \"plant\""}
            << QStringList{};
        // The two values are x' OR ''=' and x" OR ""="". If a quote inside ended its literal
        // early, the rest would become a condition that is true for all four rows, so an empty
        // list proves that both stayed whole.
        QTest::addRow("%s: a value holding quotes stays a value", on)
            << server
            << QStringList{"SELECT * FROM Floratab WHERE plant = \"x' OR ''='\" OR plant = "
                           "\"x\"\" OR \"\"\"\"=\"\"\"\"\""}
            << QStringList{};
        // The first condition finds records 1 and 3, and "%PRAT%" keeps Trifolium pratense of the
        // two, hence a single Clover.
        QTest::addRow("%s: two conditions", on)
            << server
            << QStringList{"SELECT * ", "FROM Floratab",
                           "WHERE Upper(plant) LIKE Upper(\"clover\")",
                           "AND Upper(Botname) LIKE Upper(\"%PRAT%\")"}
            << QStringList{"Clover"};
        // Byte order, as SQLite sorts: capitals before small letters, Æ after them all.
        QTest::addRow("%s: ORDER BY", on)
            << server << QStringList{"SELECT * ", "FROM Floratab", "ORDER BY Botname"}
            << QStringList{"", "Æble", "Clover", "Clover"};
        // Æ begins with byte C3 in UTF-8, above all ASCII letters, so it leads in descending
        // order. Clover passes > "C" because it is longer, and the null plant drops out since
        // comparing it gives null.
        QTest::addRow("%s: ORDER BY in byte order", on)
            << server
            << QStringList{"SELECT plant FROM Floratab WHERE plant > \"C\" ORDER BY plant DESC"}
            << QStringList{"Æble", "Clover", "Clover"};
    }
}

void TstQuery::rows() {
    QFETCH(bool, server);
    QFETCH(QStringList, sql);
    QFETCH(QStringList, plants);
    QCOMPARE(run(sql, server), plants);
}

void TstQuery::errors_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("fragments"); // %1: the database directory

    // On the third line colr starts at column 7, after the six characters of "WHERE ". AND in the
    // next statement starts there too, so the server rows expect the same place for both.
    const QStringList unknownColumn{"SELECT * ", "FROM Floratab", "WHERE colr = \"Brown\""};
    const QStringList syntaxError{"SELECT * ", "FROM Floratab", "WHERE AND"};
    QTest::addRow("file: missing table") << false << QStringList{"SELECT * ", "FROM Nope"}
                                         << QStringList{"Table not found: %1/Nope.db"};
    QTest::addRow("file: unknown column")
        << false << unknownColumn
        << QStringList{"no such column: colr", "line 3", "%1/Floratab.db"};
    QTest::addRow("file: syntax error")
        << false << syntaxError << QStringList{"syntax error", "line 3", "%1/Floratab.db"};
    // The server's words, its SQLSTATE, and the place in the statement as the user wrote it.
    QTest::addRow("server: missing table")
        << true << QStringList{"SELECT * ", "FROM Nope"}
        << QStringList{"Table not found: Nope", "server florasta_tst_query"};
    QTest::addRow("server: unknown column")
        << true << unknownColumn
        << QStringList{"column \"colr\" does not exist", "at line 3, column 7 of the statement",
                       "42703", "server florasta_tst_query"};
    QTest::addRow("server: syntax error")
        << true << syntaxError
        << QStringList{"syntax error at or near \"AND\"", "at line 3, column 7 of the statement",
                       "42601"};
    // These are expected with the same words from both backends.
    for (const bool server : {false, true}) {
        const char *on = backend(server);
        QTest::addRow("%s: statement without rows", on)
            << server << QStringList{"DELETE FROM Floratab"} << QStringList{"returns no rows"};
        // The DELETE behind the semicolon must not run either; errors() checks the row counts
        // after the refusal.
        QTest::addRow("%s: two statements", on)
            << server << QStringList{"SELECT * FROM Floratab;", "DELETE FROM Floratab"}
            << QStringList{"more than one statement"};
        QTest::addRow("%s: empty statement", on)
            << server << QStringList{" "} << QStringList{"no statement"};
    }
}

void TstQuery::errors() {
    QFETCH(bool, server);
    QFETCH(QStringList, sql);
    QFETCH(QStringList, fragments);
    // Read before the statement runs, as the server atlas is not rebuilt between rows.
    const QString before = serverPlants();
    try {
        run(sql, server);
        // QFAIL leaves the function, so the checks below run after an error and not after a
        // statement that wrongly went through.
        QFAIL("no error raised");
    } catch (const EngineError &error) {
        // Each fragment has to occur somewhere in the message, in whatever order. %1 is filled in
        // here because the temporary directory is new for each row and not known when
        // errors_data() runs.
        for (const QString &fragment : fragments)
            QVERIFY2(error.message().contains(QString(fragment).replace("%1", m_dir->path())),
                     qPrintable(error.message()));
    }
    // The four plants of init() are still there, and the server atlas below reads as it did
    // before.
    QCOMPARE(rawSql(m_file, QStringLiteral("SELECT count(*) FROM Floratab")).first().integer, 4);
    QCOMPARE(serverPlants(), before);
}

// With RETURNING a writing statement yields rows like a SELECT, so asking whether a statement
// returns rows is not enough to refuse it.
void TstQuery::searchesNeverWrite_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QStringList>("sql");

    for (const bool server : {false, true}) {
        const char *on = backend(server);
        QTest::addRow("%s: UPDATE ... RETURNING", on)
            << server << QStringList{"UPDATE Floratab SET plant = \"x\" RETURNING *"};
        QTest::addRow("%s: DELETE ... RETURNING", on)
            << server << QStringList{"DELETE FROM Floratab RETURNING plant"};
        QTest::addRow("%s: INSERT ... RETURNING", on)
            << server << QStringList{"INSERT INTO Floratab (plant) VALUES (\"x\") RETURNING plant"};
        QTest::addRow("%s: REPLACE ... RETURNING", on)
            << server
            << QStringList{"REPLACE INTO Floratab (Lbr, plant) VALUES (1, \"x\") RETURNING plant"};
        QTest::addRow("%s: INSERT ... SELECT ... RETURNING", on)
            << server
            << QStringList{
                   "INSERT INTO Floratab (plant) SELECT plant FROM Floratab RETURNING plant"};
        // The first word is WITH, as in a harmless query; the DELETE comes after the common table.
        // Looking at the opening word alone would let it through.
        QTest::addRow("%s: WITH ... DELETE ... RETURNING", on)
            << server
            << QStringList{"WITH c AS (SELECT Lbr FROM Floratab)",
                           "DELETE FROM Floratab WHERE Lbr IN c RETURNING plant"};
        QTest::addRow("%s: WITH ... UPDATE ... RETURNING in lower case", on)
            << server
            << QStringList{"with c as (select 1) update floratab set plant = null returning *"};
        QTest::addRow("%s: UPSERT ... RETURNING", on)
            << server
            << QStringList{"INSERT INTO Floratab (Lbr, plant) VALUES (1, \"x\")",
                           "ON CONFLICT (Lbr) DO UPDATE SET plant = \"y\" RETURNING plant"};
        // The comment ends at the line break between the two items, so the UPDATE is live although
        // the text does not begin with it.
        QTest::addRow("%s: comment before UPDATE", on)
            << server
            << QStringList{"-- just a search", "UPDATE Floratab SET plant = \"x\" RETURNING 1"};
    }
    // Setting the journal mode answers with a row and WAL mode is stored in the file itself, so
    // searchesNeverWrite() reads the mode back afterwards.
    QTest::addRow("file: journal mode pragma") << false << QStringList{"PRAGMA journal_mode = WAL"};
    QTest::addRow("file: user version pragma") << false << QStringList{"PRAGMA user_version = 7"};
    // What only the server knows: a data-changing WITH in front of a SELECT, new tables, locks.
    QTest::addRow("server: DELETE inside WITH")
        << true << QStringList{"WITH d AS (DELETE FROM Floratab RETURNING *) SELECT * FROM d"};
    QTest::addRow("server: SELECT INTO")
        << true << QStringList{"SELECT * INTO Copied FROM Floratab"};
    QTest::addRow("server: row locks") << true << QStringList{"SELECT * FROM Floratab FOR UPDATE"};
    // By its words this is a plain SELECT. The tripled quotes leave a text that itself holds
    // double quotes, which PostgreSQL needs to find a sequence with capitals in its name. A
    // sequence step would not show in serverPlants(), so the error is the proof here.
    QTest::addRow("server: a sequence")
        << true << QStringList{"SELECT nextval(\"\"\"Floratab_Lbr_seq\"\"\") AS plant"};
}

void TstQuery::searchesNeverWrite() {
    QFETCH(bool, server);
    QFETCH(QStringList, sql);
    // Joins numbers and plants, so a changed plant or an added one shows, which a bare count would
    // miss for an UPDATE.
    const QString select = QStringLiteral("SELECT group_concat(Lbr || plant, \",\") FROM Floratab");
    const QVector<SqlValue> before = rawSql(m_file, select);
    const QString serverBefore = serverPlants();
    try {
        run(sql, server);
        QFAIL("no error raised");
    } catch (const EngineError &error) {
        // A writing statement may be stopped at different points: by the engine's own check, for
        // giving no rows, or by the server's read-only transaction, as happens with nextval(). Any
        // of the three messages will do.
        QVERIFY2(error.message().contains(QStringLiteral("a search can only read")) ||
                     error.message().contains(QStringLiteral("returns no rows")) ||
                     error.message().contains(QStringLiteral("read-only transaction")),
                 qPrintable(error.message()));
    }
    QCOMPARE(rawSql(m_file, select), before);
    QCOMPARE(rawSql(m_file, QStringLiteral("PRAGMA journal_mode")).first(), text("delete"));
    QCOMPARE(rawSql(m_file, QStringLiteral("PRAGMA user_version")).first().integer, 0);
    QCOMPARE(serverPlants(), serverBefore);
}

void TstQuery::fieldsByNameAndDecoding() {
    // Byte E6 is æ in Latin-1. In UTF-8 it opens a sequence of three bytes, and r cannot continue
    // one, so the stored text is invalid.
    rawSql(m_file, QStringLiteral("UPDATE Floratab SET plant = ?, Pollenplant = 1 WHERE Lbr = 1"),
           {text("Bl\xE6r")});
    Query query(*m_session);
    query.setDatabaseName(QStringLiteral("Atlas"));
    query.setSql({QStringLiteral("SELECT * FROM Floratab ORDER BY Lbr")});
    query.open();
    // open() already stands on the first record, so fields can be read without calling first().
    QVERIFY(query.bof());
    QCOMPARE(query.fieldText(QStringLiteral("PLANT")), QString()); // not UTF-8
    // A stored 1 in this column reads as "True", while the unset value of record 2 below reads as
    // an empty text.
    QCOMPARE(query.fieldText(QStringLiteral("pollenplant")), QStringLiteral("True"));
    QCOMPARE(query.fieldText(QStringLiteral("Lbr")), QStringLiteral("1"));
    // An unknown name raises an error rather than passing for an empty field.
    QVERIFY_THROWS_EXCEPTION(EngineError, query.fieldText(QStringLiteral("colour")));
    query.next();
    QCOMPARE(query.fieldText(QStringLiteral("plant")), QStringLiteral("Æble"));
    QCOMPARE(query.fieldText(QStringLiteral("Pollenplant")), QString());
    query.first();
    QCOMPARE(query.fieldText(QStringLiteral("Botname")), QStringLiteral("Trifolium repens"));
    // A new statement closes the open result, so rows of the old one cannot be taken for its own.
    query.setSql({QStringLiteral("SELECT plant FROM Floratab")});
    QVERIFY(!query.isActive());
}

void TstQuery::finishedQueryLetsTableWrite() {
    Query query(*m_session);
    query.setDatabaseName(m_dir->path());
    query.setSql({QStringLiteral("SELECT * "), QStringLiteral("FROM Floratab")});
    query.open();
    // In this journal mode a SELECT that is still being stepped holds a shared lock on the file,
    // and a writer cannot commit past it. Reading to the end has to release that lock, or post()
    // below would fail.
    while (!query.eof())
        query.next();
    // The query stays open on its result while the record window edits the table.
    Table table(*m_session);
    // The alias leads to the same directory that the query opened by path, so both work on one
    // file.
    table.setDatabaseName(QStringLiteral("Atlas"));
    table.setTableName(QStringLiteral("Floratab.db"));
    table.open();
    table.edit();
    table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Ling"));
    table.post();
    // The lock must go without closing the query, so it is still active after the table has
    // written.
    QVERIFY(query.isActive());
    QCOMPARE(rawSql(m_file, QStringLiteral("SELECT plant FROM Floratab WHERE Lbr = 1")).first(),
             text("Ling"));
}

void TstQuery::serverFieldsDecodeAsTheFileDoes() {
    Query query(*m_session);
    query.setDatabaseName(m_serverUri);
    query.setSql({QStringLiteral("SELECT * FROM Floratab ORDER BY Lbr")});
    query.open();
    // The row version is the engine's business, never a field.
    QVERIFY(!query.fieldNames().contains(QStringLiteral("RowVersion")));
    QCOMPARE(query.fieldNames().first(), QStringLiteral("Lbr"));
    QCOMPARE(query.fieldText(QStringLiteral("LBR")), QStringLiteral("1"));
    // Record 1 on the server has no Pollenplant value; null gives an empty text and not "False".
    QCOMPARE(query.fieldText(QStringLiteral("pollenplant")), QString());
    query.next();
    QCOMPARE(query.fieldText(QStringLiteral("plant")), QStringLiteral("Æble"));
    QCOMPARE(query.fieldText(QStringLiteral("Pollenplant")), QStringLiteral("True"));
    // fieldValue() gives the stored value itself, here the memo, where fieldText() gives its text
    // form.
    QCOMPARE(query.fieldValue(QStringLiteral("comments")), text("Brown pollen loads"));
    QVERIFY_THROWS_EXCEPTION(EngineError, query.fieldText(QStringLiteral("colr")));
}

void TstQuery::serverAliasNamesTheAtlas() {
    // The alias the configuration file holds, rather than the address.
    const QUrl uri(m_serverUri);
    const QUrlQuery options(uri);
    // Host and port are taken from the options behind the question mark of the address, so
    // freshServerAtlas() has to put them there. mid(1) drops the slash that begins the path and
    // leaves the bare database name.
    m_session->addServerAlias(
        QStringLiteral("Shared"), options.queryItemValue(QStringLiteral("host")),
        options.queryItemValue(QStringLiteral("port")), uri.path().mid(1), uri.userName());
    Query query(*m_session);
    query.setDatabaseName(QStringLiteral("Shared"));
    query.setSql(
        {QStringLiteral("SELECT * FROM Floratab WHERE Upper(plant) LIKE Upper(\"%æb%\")")});
    query.open();
    QCOMPARE(query.fieldText(QStringLiteral("Botname")), QStringLiteral("Malus"));
    // One step past the only match reaches the end, so the pattern found no second row.
    query.next();
    QVERIFY(query.eof());
}

void TstQuery::readsPastAPage_data() {
    // Adds the "server" column and its two rows, file and server, which is all this test needs.
    interruptStopsRunningSearch_data();
}

void TstQuery::readsPastAPage() {
    QFETCH(bool, server);
    // More rows than the server sends at once, counted twice: first() starts over.
    const int rows = 1234;
    Query query(*m_session);
    query.setDatabaseName(database(server));
    // Counts x from 1 up to 1234 without needing a table of that size. RECURSIVE is spelled out
    // because PostgreSQL demands it.
    query.setSql({QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                 "WHERE x < %1)")
                      .arg(rows),
                  QStringLiteral("SELECT x AS plant FROM c")});
    query.open();
    // The second pass starts from eof(), with the later pages already read, so first() must bring
    // back row 1 and not the start of the last page.
    for (int pass = 0; pass < 2; ++pass) {
        query.first();
        QCOMPARE(query.fieldText(QStringLiteral("plant")), QStringLiteral("1"));
        int count = 0;
        QString last;
        for (; !query.eof(); query.next()) {
            last = query.fieldText(QStringLiteral("plant"));
            ++count;
        }
        // A page lost on the way would lower the count and one delivered twice would raise it; the
        // last value shows that the end was really reached.
        QCOMPARE(count, rows);
        QCOMPARE(last, QString::number(rows));
    }
}

namespace {

// Never ends on its own: only a stop ends it.
const QStringList endless{QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                         "SELECT x + 1 FROM c)"),
                          QStringLiteral("SELECT count(*) AS plant FROM c, Floratab")};

// The endless statement asks for count(*), which has no row to give until the recursion ends, so
// open() itself blocks here. The error is returned as text because an exception that leaves a
// std::thread's function ends the program.
QString stopMessage(Query &query) {
    try {
        query.open();
    } catch (const EngineError &error) {
        return error.message();
    }
    return QStringLiteral("no error raised");
}

} // namespace

void TstQuery::interruptStopsRunningSearch_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void TstQuery::interruptStopsRunningSearch() {
    QFETCH(bool, server);
    // Must outlive the worker, which holds it by reference. Until join() this thread calls nothing
    // on it but interrupt().
    Query query(*m_session);
    query.setDatabaseName(database(server));
    query.setSql(endless);
    QString message;
    std::thread worker([&] { message = stopMessage(query); });
    // Any moment will do: a stop before the statement runs waits for it.
    QTest::qWait(50);
    query.interrupt();
    // message is written by the worker, so it may be read only after join(). If the stop had no
    // effect, the test would hang at this point.
    worker.join();
    QCOMPARE(message, QStringLiteral("The search was stopped"));
    // A stopped open() leaves the query closed, ready for the next statement.
    QVERIFY(!query.isActive());
    QCOMPARE(rawSql(m_file, QStringLiteral("SELECT count(*) FROM Floratab")).first().integer, 4);

    // The stop is spent: the next search runs.
    query.setSql({QStringLiteral("SELECT plant FROM Floratab ORDER BY Lbr")});
    query.open();
    QCOMPARE(query.fieldText(QStringLiteral("plant")), QStringLiteral("Clover"));
}

void TstQuery::interruptWaitingBeforeOpen_data() {
    interruptStopsRunningSearch_data();
}

void TstQuery::interruptWaitingBeforeOpen() {
    QFETCH(bool, server);
    Query query(*m_session);
    query.setDatabaseName(database(server));
    query.setSql(endless);
    // Nothing is running yet, so the request has to be kept until open() meets it. Were it lost,
    // the endless statement would never return.
    query.interrupt(); // pressed while the worker was still starting
    QCOMPARE(stopMessage(query), QStringLiteral("The search was stopped"));

    // close() drops a stop that no search has met yet.
    query.setSql({QStringLiteral("SELECT plant FROM Floratab")});
    // The same early request, but close() comes between it and open(), so this search must run.
    query.interrupt();
    query.close();
    query.open();
    QVERIFY(query.isActive());
}

QTEST_GUILESS_MAIN(TstQuery)
#include "tst_query.moc"
