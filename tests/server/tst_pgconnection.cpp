/*
 * Runs the PostgreSQL connection class against a live test server: values sent and read back,
 * error messages, transactions, cancelling, connecting again, and the creation of the atlas
 * tables. initTestCase() makes one fresh database and keeps its address; the tests that use it
 * open connections of their own, so a broken session or an open transaction stays within its test.
 * Tables made there remain for the rest of the run, so each test that creates one uses a name of
 * its own. The layout test works in databases apart. Expected failures pass through failureOf(),
 * which turns an EngineError into text that can be searched.
 */
#include "support/testserver.h"

#include "engine/engineerror.h"
#include "engine/server/pgconnection.h"
#include "server/serverschema.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <thread>

using namespace florasta;
using engine::EngineError;
using engine::SqlValue;
using engine::pg::PgConnection;

// Needed for SqlValue to be a column type in the data-driven test. The macro has to stand outside
// every namespace, hence the full name.
Q_DECLARE_METATYPE(florasta::engine::SqlValue)

namespace {

// Also the name that location() is expected to show for a connection.
constexpr auto Database = "tst_pgconnection";

// The message of the EngineError `work` raises; fails the test when it raises none.
template <typename Work> QString failureOf(Work work) {
    // Only EngineError is caught; an exception of another type passes on to the caller.
    try {
        work();
    } catch (const EngineError &error) {
        return error.message();
    }
    // This text is returned, and nothing is raised, so the caller's own check has to notice it.
    // Searching it for an expected message fails, while a caller that drops the result must check
    // the outcome in another way.
    return QStringLiteral("<no error>");
}

SqlValue floating(double real) {
    SqlValue value;
    value.type = SqlValue::Type::Float;
    value.real = real;
    return value;
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated. The array may
// start uninitialised because the loop writes all of it.
QByteArray noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

class TstPgConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parameterRoundTrip_data();
    void parameterRoundTrip();
    void cachedStatementTakesNewParameters();
    void sqlErrorCarriesStateAndPlace();
    void refusedConnectionSaysWhere();
    void transactionRollsBackUnlessCommitted();
    void commitAfterFailedStatementIsRefused();
    void interruptStopsRunningStatement();
    void connectsAgainAfterABreak();
    void layoutIsCreatedOnceOnly();
    void serverUriIsTold_data();
    void serverUriIsTold();

private:
    // Set once by initTestCase(). It already holds a query part with a port, which is why tests
    // can append "&password=" and replace "port=".
    QString m_uri;
};

void TstPgConnection::initTestCase() {
    m_uri = support::freshServerDatabase(QLatin1String(Database));
    const auto db = PgConnection::open(m_uri);
    // The quotes keep the capital letter of the table name, which the server would otherwise fold
    // to lower case. There is a column for each kind of value that the round trip sends.
    db->exec(QStringLiteral("CREATE TABLE \"Values\" (id serial PRIMARY KEY, number bigint, "
                            "real double precision, words varchar(30), memo text, flag boolean, "
                            "picture bytea)"));
}

void TstPgConnection::parameterRoundTrip_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<SqlValue>("stored");
    QTest::addColumn<SqlValue>("read");

    const SqlValue danish = SqlValue::fromText(QStringLiteral("Æble, pære og blåbær").toUtf8());
    QTest::addRow("null") << "words" << SqlValue::null() << SqlValue::null();
    // Zero, empty text and empty bytes have rows of their own because they must not be mixed up
    // with NULL.
    QTest::addRow("zero") << "number" << SqlValue::fromInteger(0) << SqlValue::fromInteger(0);
    // A 64-bit integer this large would lose its last digits if it passed through a double on the
    // way.
    QTest::addRow("largest integer")
        << "number" << SqlValue::fromInteger(std::numeric_limits<qint64>::max())
        << SqlValue::fromInteger(std::numeric_limits<qint64>::max());
    QTest::addRow("negative integer")
        << "number" << SqlValue::fromInteger(-42) << SqlValue::fromInteger(-42);
    // 0.1 has no exact binary form, so it comes back equal only if its full precision is carried
    // both ways.
    QTest::addRow("float") << "real" << floating(0.1) << floating(0.1);
    QTest::addRow("Danish letters") << "words" << danish << danish;
    QTest::addRow("empty text") << "memo" << SqlValue::fromText("") << SqlValue::fromText("");
    QTest::addRow("quotes and backslashes") << "memo" << SqlValue::fromText("it's \"x\" \\ $1")
                                            << SqlValue::fromText("it's \"x\" \\ $1");
    // The column is boolean, yet the value goes in and comes out as an integer.
    QTest::addRow("logical as integer")
        << "flag" << SqlValue::fromInteger(1) << SqlValue::fromInteger(1);
    QTest::addRow("logical false")
        << "flag" << SqlValue::fromInteger(0) << SqlValue::fromInteger(0);
    // The length is given because a plain C string would end at the first zero byte. The ten bytes
    // are the nine written ones and the closing zero of the literal. A backslash followed by x
    // also begins PostgreSQL's hex notation for bytea, so it must survive here as ordinary data.
    const SqlValue zeros = SqlValue::fromBlob(QByteArray("\0a\0\0b\\x00", 10));
    QTest::addRow("bytes with zeros") << "picture" << zeros << zeros;
    const SqlValue large = SqlValue::fromBlob(noise(1024 * 1024));
    QTest::addRow("1 MB of bytes") << "picture" << large << large;
    QTest::addRow("empty bytes") << "picture" << SqlValue::fromBlob(QByteArray())
                                 << SqlValue::fromBlob(QByteArray());
}

void TstPgConnection::parameterRoundTrip() {
    QFETCH(QString, column);
    QFETCH(SqlValue, stored);
    QFETCH(SqlValue, read);
    const auto db = PgConnection::open(m_uri);
    // arg() replaces only %1 and leaves $1 for the server. RETURNING gives the id of the new row,
    // so rows left by earlier data do not disturb the read.
    const auto inserted =
        db->exec(QStringLiteral("INSERT INTO \"Values\" (%1) VALUES ($1) RETURNING id").arg(column),
                 {stored});
    QCOMPARE(inserted.affectedRows(), 1);
    const auto row = db->exec(QStringLiteral("SELECT %1 FROM \"Values\" WHERE id = $1").arg(column),
                              {SqlValue::fromInteger(inserted.integer(0, 0))});
    QCOMPARE(row.rowCount(), 1);
    const SqlValue got = row.value(0, 0);
    // The type is compared first and as a number, so a mismatch is reported with both values.
    QCOMPARE(int(got.type), int(read.type));
    QVERIFY(got == read);
    QCOMPARE(row.isNull(0, 0), read.isNull());
    if (read.type == SqlValue::Type::Text)
        QCOMPARE(row.text(0, 0), QString::fromUtf8(read.bytes));
}

// The same text runs twice on one connection with different parameters, giving 2 and then 42; a
// result or parameter held over from the first run would show. The cast tells the server the type
// of $1.
void TstPgConnection::cachedStatementTakesNewParameters() {
    const auto db = PgConnection::open(m_uri);
    const QString sql = QStringLiteral("SELECT $1::bigint * 2, upper($2)");
    for (qint64 n : {1, 21}) {
        const auto result = db->execCached(
            sql, {SqlValue::fromInteger(n), SqlValue::fromText(QStringLiteral("æøå").toUtf8())});
        QCOMPARE(result.integer(0, 0), n * 2);
        QCOMPARE(result.text(0, 1), QStringLiteral("ÆØÅ"));
    }
}

void TstPgConnection::sqlErrorCarriesStateAndPlace() {
    // Trust authentication takes any password; it must still never be shown.
    const QString secret = QStringLiteral("Sesam-4711");
    const auto db = PgConnection::open(m_uri + QStringLiteral("&password=") + secret);
    const QString message =
        failureOf([&] { db->exec(QStringLiteral("SELECT 1\nFROM \"NoSuchTable\"")); });
    QVERIFY2(message.contains(u"NoSuchTable"), qPrintable(message));
    QVERIFY2(message.contains(u"SQLSTATE 42P01"), qPrintable(message));
    QVERIFY2(message.contains(u"line 2, column 6"), qPrintable(message));
    QVERIFY2(message.contains(db->location()), qPrintable(message));
    QVERIFY2(!message.contains(secret), qPrintable(message));
    QCOMPARE(db->lastSqlState(), QStringLiteral("42P01"));
    QVERIFY2(db->location().startsWith(QStringLiteral("server %1 on /").arg(Database)),
             qPrintable(db->location()));
    QVERIFY2(db->location().endsWith(u" as florasta"), qPrintable(db->location()));
    QVERIFY(!db->location().contains(secret));

    // A statement that succeeds clears the state of the failure before it.
    db->exec(QStringLiteral("SELECT 1"));
    QCOMPARE(db->lastSqlState(), QString());
}

void TstPgConnection::refusedConnectionSaysWhere() {
    QString uri = m_uri + QStringLiteral("&password=Sesam-4711");
    // Only the port is changed, to one where no server is expected, so the rest of the address can
    // still be looked for in the message.
    uri.replace(QRegularExpression(QStringLiteral("port=\\d+")), QStringLiteral("port=1"));
    const QString message = failureOf([&] { PgConnection::open(uri); });
    QVERIFY2(message.startsWith(u"Cannot connect to the server: "), qPrintable(message));
    QVERIFY2(message.contains(u":1 as florasta)"), qPrintable(message));
    QVERIFY2(message.contains(u".s.PGSQL.1"), qPrintable(message)); // the socket libpq tried
    QVERIFY2(!message.contains(u"Sesam-4711"), qPrintable(message));
}

void TstPgConnection::transactionRollsBackUnlessCommitted() {
    const auto db = PgConnection::open(m_uri);
    db->exec(QStringLiteral("CREATE TABLE \"Kept\" (n int)"));
    // A fresh count on the same connection, taken after each block has ended its transaction.
    const auto count = [&] {
        return db->exec(QStringLiteral("SELECT count(*) FROM \"Kept\"")).integer(0, 0);
    };
    {
        PgConnection::Transaction transaction(*db);
        QVERIFY(db->inTransaction());
        db->exec(QStringLiteral("INSERT INTO \"Kept\" VALUES (1)"));
    }
    QVERIFY(!db->inTransaction());
    QCOMPARE(count(), 0);
    {
        PgConnection::Transaction transaction(*db);
        db->exec(QStringLiteral("INSERT INTO \"Kept\" VALUES (1)"));
        transaction.commit();
    }
    QCOMPARE(count(), 1);
    {
        // The refusal comes from the server, as state 25006, and the row count stays at 1.
        PgConnection::Transaction reading(*db, PgConnection::Transaction::Mode::ReadOnly);
        const QString message =
            failureOf([&] { db->exec(QStringLiteral("INSERT INTO \"Kept\" VALUES (2)")); });
        QCOMPARE(db->lastSqlState(), QStringLiteral("25006"));
        QVERIFY2(message.contains(u"read-only"), qPrintable(message));
    }
    QCOMPARE(count(), 1);
}

// After a failed statement PostgreSQL answers COMMIT by rolling back, without reporting an error.
// Unless commit() raised one itself, the caller would believe that the first row had been stored.
void TstPgConnection::commitAfterFailedStatementIsRefused() {
    const auto db = PgConnection::open(m_uri);
    db->exec(QStringLiteral("CREATE TABLE \"Unique\" (n int PRIMARY KEY)"));
    PgConnection::Transaction transaction(*db);
    db->exec(QStringLiteral("INSERT INTO \"Unique\" VALUES (1)"));
    // 23505 is the state for a duplicate key. From here on the server considers the transaction
    // failed.
    QVERIFY(failureOf([&] {
                db->exec(QStringLiteral("INSERT INTO \"Unique\" VALUES (1)"));
            }).contains(u"23505"));
    const QString message = failureOf([&] { transaction.commit(); });
    QVERIFY2(message.contains(u"undid the transaction"), qPrintable(message));
    // That this query runs at all shows that the refused commit ended the transaction, even though
    // its object is still in scope.
    QCOMPARE(db->exec(QStringLiteral("SELECT count(*) FROM \"Unique\"")).integer(0, 0), 0);
}

// The server ends the connection (a restart, an administrator): the statement that meets the
// break fails, the next one outside a transaction connects again, with the session's settings
// and its cached statements made anew; inside a transaction nothing runs until it has ended.
void TstPgConnection::connectsAgainAfterABreak() {
    const auto db = PgConnection::open(m_uri);
    // The setting belongs to the session and is lost with it, so the connection has to apply it
    // again after a break.
    db->keepSetting(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    // Ends the session of `db` from a second connection and returns the process id it had, so that
    // a test can tell the old session from the new.
    const auto cut = [&] {
        const qint64 backend = db->exec(QStringLiteral("SELECT pg_backend_pid()")).integer(0, 0);
        // Waits until the backend has gone, so the next statement surely meets the break.
        PgConnection::open(m_uri)->exec(QStringLiteral("SELECT pg_terminate_backend($1, 10000)"),
                                        {SqlValue::fromInteger(backend)});
        return backend;
    };
    const QString cached = QStringLiteral("SELECT $1::int + 1");
    // Run once before the break so that the statement is already cached. The server forgets
    // prepared statements with the session, so the second use works only if it is prepared again.
    QCOMPARE(db->execCached(cached, {SqlValue::fromInteger(1)}).integer(0, 0), 2);

    const qint64 first = cut();
    QVERIFY(failureOf([&] { db->exec(QStringLiteral("SELECT 1")); }) !=
            QLatin1String("<no error>"));
    QCOMPARE(db->execCached(cached, {SqlValue::fromInteger(2)}).integer(0, 0), 3);
    // A different process id proves that this is a new session.
    QVERIFY(db->exec(QStringLiteral("SELECT pg_backend_pid()")).integer(0, 0) != first);
    // The returned message is not used; the state checked next tells whether the statement was
    // refused for being read-only.
    failureOf([&] { db->exec(QStringLiteral("CREATE TABLE \"Written\" (n int)")); });
    QCOMPARE(db->lastSqlState(), QStringLiteral("25006")); // still read-only

    {
        PgConnection::Transaction transaction(*db, PgConnection::Transaction::Mode::ReadOnly);
        cut();
        // The second try matters: connecting again in the middle would run the rest of the work
        // outside the transaction it was meant for.
        for (int twice = 0; twice < 2; ++twice)
            QVERIFY(failureOf([&] { db->exec(QStringLiteral("SELECT 1")); }) !=
                    QLatin1String("<no error>"));
    }
    QCOMPARE(db->exec(QStringLiteral("SELECT 4")).integer(0, 0), 4);
}

void TstPgConnection::interruptStopsRunningStatement() {
    const auto db = PgConnection::open(m_uri);
    // interrupt() has to come from another thread, as this one is blocked inside exec(). The pause
    // of 300 ms gives the statement time to start.
    std::thread stopper([&] {
        QThread::msleep(300);
        db->interrupt();
    });
    QElapsedTimer timer;
    timer.start();
    const QString message = failureOf([&] { db->exec(QStringLiteral("SELECT pg_sleep(60)")); });
    // Joined before the checks, because a failed check returns from the function, and destroying a
    // thread that is still joinable ends the program.
    stopper.join();
    QCOMPARE(db->lastSqlState(), QStringLiteral("57014"));
    // Well under the 60 seconds of the sleep, so the statement cannot just have run to its end.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(message));
    QCOMPARE(db->exec(QStringLiteral("SELECT 7")).integer(0, 0), 7); // still usable
}

// A second creation is refused, not repeated: it would hide a layout that differs.
void TstPgConnection::layoutIsCreatedOnceOnly() {
    const QString uri = support::freshServerAtlas(QStringLiteral("tst_pgconnection_atlas"));
    const auto db = PgConnection::open(uri);
    QVERIFY(server::hasServerLayout(*db));
    db->exec(QStringLiteral("INSERT INTO \"Floratab\" (plant) VALUES ('Æble')"));
    const QString message = failureOf([&] { server::createServerLayout(*db); });
    QVERIFY2(message.contains(u"already holds an atlas"), qPrintable(message));
    // The refusal must not leave a transaction open on the connection, and the row added above
    // must still be there.
    QVERIFY(!db->inTransaction());
    QCOMPARE(db->exec(QStringLiteral("SELECT count(*) FROM \"Floratab\"")).integer(0, 0), 1);
    const auto info =
        db->exec(QStringLiteral("SELECT value FROM \"AtlasInfo\" WHERE key = 'layout'"));
    QCOMPARE(info.rowCount(), 1);
    QCOMPARE(info.text(0, 0), QStringLiteral("1"));
    const auto row = db->exec(QStringLiteral("SELECT \"Lbr\", \"RowVersion\" FROM \"Floratab\""));
    QCOMPARE(row.integer(0, 0), 1);
    QCOMPARE(row.integer(0, 1), 1);

    // Only part of a layout (a table by one of its names) is refused too.
    const QString partial = support::freshServerDatabase(QStringLiteral("tst_pgconnection_part"));
    const auto other = PgConnection::open(partial);
    other->exec(QStringLiteral("CREATE TABLE \"Samples\" (x int)"));
    QVERIFY(failureOf([&] { server::createServerLayout(*other); }).contains(u"already holds"));
    // to_regclass() gives NULL for a table that does not exist, so 1 means that nothing was
    // created before the refusal. The inner quotes keep the capital letter.
    QCOMPARE(
        other->exec(QStringLiteral("SELECT to_regclass('\"Floratab\"') IS NULL")).integer(0, 0), 1);
}

// The scheme counts only at the very start and in any mix of capitals. A folder that contains it
// further on is no server, nor is a key=value string, though libpq itself accepts that form.
void TstPgConnection::serverUriIsTold_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("server");
    QTest::addRow("postgresql") << "postgresql://user@/atlas?host=/run" << true;
    QTest::addRow("postgres, capitals") << "Postgres://host/atlas" << true;
    QTest::addRow("alias") << "POLLEN" << false;
    QTest::addRow("folder") << "/home/x/postgresql://" << false;
    QTest::addRow("key=value") << "host=/run dbname=atlas" << false;
}

void TstPgConnection::serverUriIsTold() {
    QFETCH(QString, name);
    QFETCH(bool, server);
    QCOMPARE(engine::pg::isServerUri(name), server);
}

// No windows are used, so a main function without a GUI application is enough.
QTEST_GUILESS_MAIN(TstPgConnection)
#include "tst_pgconnection.moc"
