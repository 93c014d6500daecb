/*
 * Wraps one SQLite statement from preparation to finalizing. The constructor compiles the first
 * statement of the text and keeps the rest as a tail; after that a caller binds, steps until false
 * while reading columns, and resets before binding again. Failures become exceptions built by the
 * connection, which must outlive the statement.
 */
#include "statement.h"

#include "connection.h"
#include "engineerror.h"

#include <sqlite3.h>

namespace florasta::engine {

Statement::Statement(Connection &connection, const QString &sql)
    : m_connection(connection)
    , m_sql(sql) {
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(connection.handle(), utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw connection.failure(QStringLiteral("Cannot prepare the statement"), sql);
    }
    // For "SELECT 1; SELECT 2" the tail is the 9 bytes " SELECT 2"; it is copied because `utf8`
    // ends with the constructor.
    if (tail)
        m_tail = QByteArray(tail, int(utf8.constData() + utf8.size() - tail));
}

// Compiles the tail without running it. A comment compiles to no statement, while text that fails
// to compile still counts as a further one.
bool Statement::hasFurtherStatement() const {
    if (m_tail.trimmed().isEmpty())
        return false;
    sqlite3_stmt *next = nullptr;
    const int rc = sqlite3_prepare_v2(m_connection.handle(), m_tail.constData(), int(m_tail.size()),
                                      &next, nullptr);
    sqlite3_finalize(next);
    return rc != SQLITE_OK || next != nullptr;
}

bool Statement::isReadOnly() const {
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const SqlValue &value) {
    // SQLite refuses a bind on a statement that was stepped and not yet reset, which raises here.
    if (value.bindTo(m_stmt, index) != SQLITE_OK)
        throw m_connection.failure(QStringLiteral("Cannot bind a value"), m_sql);
}

void Statement::bindInt64(int index, qint64 value) {
    bind(index, SqlValue::fromInteger(value));
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Keep SQLite's message before reset clears it.
    const EngineError error = m_connection.failure(QString(), m_sql);
    sqlite3_reset(m_stmt);
    throw error;
}

void Statement::reset() {
    // The result is ignored: it only repeats a failure that step has already raised.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString Statement::columnDeclaredType(int column) const {
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

// Reads NULL as 0; use value() where the two must be told apart.
qint64 Statement::int64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

} // namespace florasta::engine
