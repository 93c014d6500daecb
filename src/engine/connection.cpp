#include "connection.h"

#include "databasefile.h"
#include "sqlfunctions.h"
#include "statement.h"

#include <QFile>

#include <sqlite3.h>

namespace florasta::engine {

namespace {

// How long a writer waits for another program's lock before the error reaches the user.
constexpr int busyTimeoutMs = 3000;

QString positionText(const QString &sql, int byteOffset) {
    const QByteArray utf8 = sql.toUtf8();
    if (byteOffset < 0 || byteOffset > utf8.size())
        return QString();
    const QString before = QString::fromUtf8(utf8.left(byteOffset));
    const int line = int(before.count(QLatin1Char('\n'))) + 1;
    const int column = int(before.size() - (before.lastIndexOf(QLatin1Char('\n')) + 1)) + 1;
    return QStringLiteral(" at line %1, column %2 of the statement").arg(line).arg(column);
}

} // namespace

Connection::Connection(sqlite3 *db, QString location)
    : m_db(db)
    , m_location(std::move(location)) {}

Connection::~Connection() {
    m_cache.clear(); // statements must be finalized before the connection closes
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Connection> Connection::openFile(const QString &path) {
    return openFile(path, Mode::ReadWrite);
}

std::unique_ptr<Connection> Connection::openFile(const QString &path, Mode mode) {
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == Mode::ReadOnly || mode == Mode::Probe)
        flags = SQLITE_OPEN_READONLY;
    else if (mode == Mode::Create)
        flags |= SQLITE_OPEN_CREATE;
    if (mode == Mode::ReadWrite || mode == Mode::ReadOnly)
        checkTableFile(path);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    std::unique_ptr<Connection> connection(new Connection(db, QStringLiteral("file ") + path));
    if (rc != SQLITE_OK)
        throw connection->failure(QStringLiteral("Cannot open the table file"));
    if (mode == Mode::Probe)
        return connection;
    connection->configure(false);
    if (mode != Mode::ReadOnly)
        connection->setJournal(QStringLiteral("main"));
    return connection;
}

std::unique_ptr<Connection> Connection::openMemory(const QString &location, Use use) {
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<Connection> connection(new Connection(db, location));
    if (rc != SQLITE_OK)
        throw connection->failure(QStringLiteral("Cannot open a connection"));
    connection->configure(use == Use::Search);
    return connection;
}

void Connection::configure(bool deterministic) {
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    registerTextFunctions(m_db, deterministic ? Determinism::Deterministic
                                              : Determinism::NotDeterministic);
    // The pragma overrides like() itself, so no like() of our own is ever registered.
    exec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
}

void Connection::setJournal(const QString &schema) {
    // Reading the journal mode is also the first read of the file, so a file that is not a
    // database fails here, under the "Cannot open" wording.
    try {
        exec(QStringLiteral("PRAGMA \"%1\".journal_mode=DELETE").arg(schema));
        // FULL leaves the journal's deletion unsynced: after a power cut the journal can come
        // back and undo a post that had returned. EXTRA syncs the directory as well.
        exec(QStringLiteral("PRAGMA \"%1\".synchronous=EXTRA").arg(schema));
    } catch (const EngineError &) {
        throw failure(QStringLiteral("Cannot open the table file"));
    }
}

void Connection::attach(const QString &path, const QString &schema) {
    checkTableFile(path);
    Statement attach(*this, QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schema));
    attach.bind(1, SqlValue::fromText(path.toUtf8()));
    try {
        attach.step();
    } catch (const EngineError &) {
        throw failure(QStringLiteral("Cannot open the table file ") + path);
    }
    setJournal(schema);
}

void Connection::exec(const QString &sql) {
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw failure(QString(), sql);
}

Statement &Connection::cached(const QString &sql) {
    auto it = m_cache.find(sql);
    if (it == m_cache.end())
        it = m_cache.insert(sql, std::make_shared<Statement>(*this, sql));
    return **it;
}

bool Connection::writerHoldsFile() const {
    // Asked through SQLite's own file, which knows this process's locks too and keeps them when
    // another of its connections to the file closes.
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return false;
    int reserved = 0;
    return file->pMethods->xCheckReservedLock(file, &reserved) == SQLITE_OK && reserved != 0;
}

qint64 Connection::lastInsertRowid() const {
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const {
    return sqlite3_changes(m_db);
}

quint32 Connection::dataVersion() const {
    unsigned int version = 0;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

void Connection::forbidWrites() {
    exec(QStringLiteral("PRAGMA query_only=ON"));
}

namespace {

int stopWhenSet(void *flag) {
    return static_cast<const std::atomic<bool> *>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

} // namespace

void Connection::stopWhile(const std::atomic<bool> *flag) {
    // About a thousandth of a millisecond apart: cheap against the work of a step.
    constexpr int instructions = 1000;
    sqlite3_progress_handler(m_db, instructions, stopWhenSet,
                             const_cast<void *>(static_cast<const void *>(flag)));
}

void Connection::interrupt() {
    sqlite3_interrupt(m_db);
}

EngineError Connection::failure(const QString &what, const QString &sql) const {
    QString message = what;
    if (!message.isEmpty())
        message += QStringLiteral(": ");
    message += QString::fromUtf8(sqlite3_errmsg(m_db));
    switch (sqlite3_errcode(m_db) & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // Most often the file or its directory is read-only, and SQLite cannot say which.
        message += QStringLiteral("; check that the table file and its directory can be written");
        break;
    default:
        break;
    }
    if (!sql.isEmpty())
        message += positionText(sql, sqlite3_error_offset(m_db));
    message += QStringLiteral(" (") + m_location + QLatin1Char(')');
    return EngineError(message);
}

Connection::Transaction::Transaction(Connection &connection)
    : m_connection(connection) {
    m_connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Connection::Transaction::~Transaction() {
    if (!m_done)
        sqlite3_exec(m_connection.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Connection::Transaction::commit() {
    m_connection.exec(QStringLiteral("COMMIT"));
    m_done = true;
}

} // namespace florasta::engine
