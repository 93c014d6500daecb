#include "enginefixture.h"

#include "engine/engineerror.h"
#include "engine/query.h"
#include "engine/table.h"

#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace florasta::engine;
using namespace florasta::engine::test;

class TstQuery : public QObject {
    Q_OBJECT
private slots:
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
    void interruptStopsRunningSearch();
    void interruptWaitingBeforeOpen();

private:
    QStringList run(const QStringList &sql, const QString &field = QStringLiteral("Plant"));
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    QString m_file;
};

void TstQuery::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = createTable(m_dir->path());
    insertPlants(m_file, {{"Clover", "Trifolium repens"},
                          {"Æble", "Malus"},
                          {"Clover", "Trifolium pratense"},
                          {QString(), "Calluna"}});
    rawSql(m_file,
           QStringLiteral("UPDATE Floratab SET comments = 'Brown pollen loads' WHERE Lbr = 2"));
    m_session = std::make_unique<Session>(m_dir->filePath(QStringLiteral("engine.cfg")));
    m_session->addStandardAlias(QStringLiteral("Atlas"), m_dir->path());
}

void TstQuery::cleanup() {
    m_session.reset();
    m_dir.reset();
}

QStringList TstQuery::run(const QStringList &sql, const QString &field) {
    Query query(*m_session);
    query.setDatabaseName(m_dir->path() + QLatin1Char('/'));
    query.setSql(sql);
    query.open();
    QStringList values;
    for (query.first(); !query.eof(); query.next())
        values.append(query.fieldText(field));
    return values;
}

void TstQuery::rows_data() {
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("plants");

    const QStringList all{"Clover", "Æble", "Clover", ""};
    QTest::addRow("whole table") << QStringList{"SELECT * ", "FROM Floratab"} << all;
    QTest::addRow("table name in other letter case")
        << QStringList{"SELECT * ", "FROM floratab"} << all;
    QTest::addRow("table name with extension")
        << QStringList{"SELECT * ", "FROM \"Floratab.db\""} << all;
    QTest::addRow("Upper folds letters outside ASCII")
        << QStringList{"SELECT * ", "FROM Floratab", "WHERE Upper(plant) LIKE Upper(\"%æb%\")"}
        << QStringList{"Æble"};
    QTest::addRow("LIKE compares letter case")
        << QStringList{"SELECT * ", "FROM Floratab", "WHERE plant LIKE \"clover\""}
        << QStringList{};
    QTest::addRow("LIKE on the memo")
        << QStringList{"SELECT * ", "FROM Floratab",
                       "WHERE Upper(comments) LIKE Upper(\"%brown%\")"}
        << QStringList{"Æble"};
    // A double-quoted text that equals a column name stays a text.
    QTest::addRow("quoted text equal to a column name")
        << QStringList{"SELECT * ", "FROM Floratab", "WHERE plant = \"plant\""} << QStringList{};
    QTest::addRow("two conditions")
        << QStringList{"SELECT * ", "FROM Floratab", "WHERE Upper(plant) LIKE Upper(\"clover\")",
                       "AND Upper(Botname) LIKE Upper(\"%PRAT%\")"}
        << QStringList{"Clover"};
    QTest::addRow("ORDER BY") << QStringList{"SELECT * ", "FROM Floratab", "ORDER BY Botname"}
                              << QStringList{"", "Æble", "Clover", "Clover"};
}

void TstQuery::rows() {
    QFETCH(QStringList, sql);
    QFETCH(QStringList, plants);
    QCOMPARE(run(sql), plants);
}

void TstQuery::errors_data() {
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("fragments"); // %1: the database directory

    QTest::addRow("missing table")
        << QStringList{"SELECT * ", "FROM Nope"} << QStringList{"Table not found: %1/Nope.db"};
    QTest::addRow("unknown column")
        << QStringList{"SELECT * ", "FROM Floratab", "WHERE colr = \"Brown\""}
        << QStringList{"no such column: colr", "line 3", "%1/Floratab.db"};
    QTest::addRow("syntax error") << QStringList{"SELECT * ", "FROM Floratab", "WHERE AND"}
                                  << QStringList{"syntax error", "line 3", "%1/Floratab.db"};
    QTest::addRow("statement without rows")
        << QStringList{"DELETE FROM Floratab"} << QStringList{"returns no rows"};
    QTest::addRow("two statements")
        << QStringList{"SELECT * FROM Floratab;", "DELETE FROM Floratab"}
        << QStringList{"more than one statement"};
    QTest::addRow("empty statement") << QStringList{" "} << QStringList{"no statement"};
}

void TstQuery::errors() {
    QFETCH(QStringList, sql);
    QFETCH(QStringList, fragments);
    try {
        run(sql);
        QFAIL("no error raised");
    } catch (const EngineError &error) {
        for (const QString &fragment : fragments)
            QVERIFY2(error.message().contains(fragment.arg(m_dir->path())),
                     qPrintable(error.message()));
    }
    QCOMPARE(rawSql(m_file, QStringLiteral("SELECT count(*) FROM Floratab")).first().integer, 4);
}

void TstQuery::searchesNeverWrite_data() {
    QTest::addColumn<QStringList>("sql");

    QTest::addRow("UPDATE ... RETURNING")
        << QStringList{"UPDATE Floratab SET plant = \"x\" RETURNING *"};
    QTest::addRow("DELETE ... RETURNING") << QStringList{"DELETE FROM Floratab RETURNING plant"};
    QTest::addRow("INSERT ... RETURNING")
        << QStringList{"INSERT INTO Floratab (plant) VALUES (\"x\") RETURNING plant"};
    QTest::addRow("REPLACE ... RETURNING")
        << QStringList{"REPLACE INTO Floratab (Lbr, plant) VALUES (1, \"x\") RETURNING plant"};
    QTest::addRow("INSERT ... SELECT ... RETURNING")
        << QStringList{"INSERT INTO Floratab (plant) SELECT plant FROM Floratab RETURNING plant"};
    QTest::addRow("WITH ... DELETE ... RETURNING")
        << QStringList{"WITH c AS (SELECT Lbr FROM Floratab)",
                       "DELETE FROM Floratab WHERE Lbr IN c RETURNING plant"};
    QTest::addRow("WITH ... UPDATE ... RETURNING in lower case")
        << QStringList{"with c as (select 1) update floratab set plant = null returning *"};
    QTest::addRow("UPSERT ... RETURNING")
        << QStringList{"INSERT INTO Floratab (Lbr, plant) VALUES (1, \"x\")",
                       "ON CONFLICT (Lbr) DO UPDATE SET plant = \"y\" RETURNING plant"};
    QTest::addRow("journal mode pragma") << QStringList{"PRAGMA journal_mode = WAL"};
    QTest::addRow("user version pragma") << QStringList{"PRAGMA user_version = 7"};
    QTest::addRow("comment before UPDATE")
        << QStringList{"-- just a search", "UPDATE Floratab SET plant = \"x\" RETURNING 1"};
}

void TstQuery::searchesNeverWrite() {
    QFETCH(QStringList, sql);
    const QString select = QStringLiteral("SELECT group_concat(Lbr || plant, \",\") FROM Floratab");
    const QVector<SqlValue> before = rawSql(m_file, select);
    try {
        run(sql);
        QFAIL("no error raised");
    } catch (const EngineError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("a search can only read")) ||
                     error.message().contains(QStringLiteral("returns no rows")),
                 qPrintable(error.message()));
    }
    QCOMPARE(rawSql(m_file, select), before);
    QCOMPARE(rawSql(m_file, QStringLiteral("PRAGMA journal_mode")).first(), text("delete"));
    QCOMPARE(rawSql(m_file, QStringLiteral("PRAGMA user_version")).first().integer, 0);
}

void TstQuery::fieldsByNameAndDecoding() {
    rawSql(m_file, QStringLiteral("UPDATE Floratab SET plant = ?, Pollenplant = 1 WHERE Lbr = 1"),
           {text("Bl\xE6r")});
    Query query(*m_session);
    query.setDatabaseName(QStringLiteral("Atlas"));
    query.setSql({QStringLiteral("SELECT * FROM Floratab ORDER BY Lbr")});
    query.open();
    QVERIFY(query.bof());
    QCOMPARE(query.fieldText(QStringLiteral("PLANT")), QString()); // not UTF-8
    QCOMPARE(query.fieldText(QStringLiteral("pollenplant")), QStringLiteral("True"));
    QCOMPARE(query.fieldText(QStringLiteral("Lbr")), QStringLiteral("1"));
    QVERIFY_THROWS_EXCEPTION(EngineError, query.fieldText(QStringLiteral("colour")));
    query.next();
    QCOMPARE(query.fieldText(QStringLiteral("plant")), QStringLiteral("Æble"));
    QCOMPARE(query.fieldText(QStringLiteral("Pollenplant")), QString());
    query.first();
    QCOMPARE(query.fieldText(QStringLiteral("Botname")), QStringLiteral("Trifolium repens"));
    query.setSql({QStringLiteral("SELECT plant FROM Floratab")});
    QVERIFY(!query.isActive());
}

void TstQuery::finishedQueryLetsTableWrite() {
    Query query(*m_session);
    query.setDatabaseName(m_dir->path());
    query.setSql({QStringLiteral("SELECT * "), QStringLiteral("FROM Floratab")});
    query.open();
    while (!query.eof())
        query.next();
    // The query stays open on its result while the record window edits the table.
    Table table(*m_session);
    table.setDatabaseName(QStringLiteral("Atlas"));
    table.setTableName(QStringLiteral("Floratab.db"));
    table.open();
    table.edit();
    table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Ling"));
    table.post();
    QVERIFY(query.isActive());
    QCOMPARE(rawSql(m_file, QStringLiteral("SELECT plant FROM Floratab WHERE Lbr = 1")).first(),
             text("Ling"));
}

namespace {

// Never ends on its own: only a stop ends it.
const QStringList endless{QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                         "SELECT x + 1 FROM c)"),
                          QStringLiteral("SELECT count(*) AS plant FROM c, Floratab")};

QString stopMessage(Query &query) {
    try {
        query.open();
    } catch (const EngineError &error) {
        return error.message();
    }
    return QStringLiteral("no error raised");
}

} // namespace

void TstQuery::interruptStopsRunningSearch() {
    Query query(*m_session);
    query.setDatabaseName(m_dir->path());
    query.setSql(endless);
    QString message;
    std::thread worker([&] { message = stopMessage(query); });
    // Any moment will do: a stop before the statement runs waits for it.
    QTest::qWait(50);
    query.interrupt();
    worker.join();
    QCOMPARE(message, QStringLiteral("The search was stopped"));
    QVERIFY(!query.isActive());
    QCOMPARE(rawSql(m_file, QStringLiteral("SELECT count(*) FROM Floratab")).first().integer, 4);

    // The stop is spent: the next search runs.
    query.setSql({QStringLiteral("SELECT plant FROM Floratab ORDER BY Lbr")});
    query.open();
    QCOMPARE(query.fieldText(QStringLiteral("plant")), QStringLiteral("Clover"));
}

void TstQuery::interruptWaitingBeforeOpen() {
    Query query(*m_session);
    query.setDatabaseName(m_dir->path());
    query.setSql(endless);
    query.interrupt(); // pressed while the worker was still starting
    QCOMPARE(stopMessage(query), QStringLiteral("The search was stopped"));

    // close() drops a stop that no search has met yet.
    query.setSql({QStringLiteral("SELECT plant FROM Floratab")});
    query.interrupt();
    query.close();
    query.open();
    QVERIFY(query.isActive());
}

QTEST_GUILESS_MAIN(TstQuery)
#include "tst_query.moc"
