/*
 * Runs a translated search through a server-side cursor and hands out its rows from a page held in
 * memory. open() reads the catalog, translates the statement and declares the cursor; next() walks
 * the page and fetches another when it is used up; value() reads the row next() stopped at. A page
 * shorter than PageRows marks the end of the result, and the cursor and transaction are then
 * closed while the page stays readable. When a step fails, the transaction is dropped and
 * rethrow() turns a position in the message into one in the user's own text.
 */
#include "serversqlcursor.h"

#include "engineerror.h"

#include <QRegularExpression>

#include <algorithm>

namespace florasta::engine {
namespace {

constexpr auto CursorName = "florasta_search";

// The statement starts on the second line, so the server's line numbers are the statement's
// plus one and its columns are the statement's own.
QString declaration(const QString &sql) {
    return QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR\n").arg(QLatin1StringView(CursorName)) +
           sql;
}

qsizetype lineStart(const QString &text, int line) {
    qsizetype at = 0;
    for (int i = 1; i < line && at >= 0; ++i) {
        at = text.indexOf(QLatin1Char('\n'), at);
        if (at >= 0)
            ++at;
    }
    return at < 0 ? text.size() : at;
}

// What fieldKindOf() makes of a server type: only bytea needs another name.
QString declaredType(const QString &serverType) {
    return serverType == u"bytea" ? QStringLiteral("BLOB") : serverType.toUpper();
}

} // namespace

ServerSqlCursor::ServerSqlCursor(std::unique_ptr<pg::PgConnection> connection)
    : m_connection(std::move(connection)) {}

ServerSqlCursor::~ServerSqlCursor() = default;

const QString &ServerSqlCursor::location() const {
    return m_connection->location();
}

void ServerSqlCursor::interrupt() {
    m_connection->interrupt();
}

void ServerSqlCursor::check(const std::atomic<bool> &stop) const {
    if (stop.load())
        throw EngineError(QStringLiteral("The search was stopped"));
}

// The outer joins keep a table that has no columns: its row carries a null column name, so the
// table is listed and the rest skipped. attnum > 0 leaves out system columns, and typcategory 'S'
// marks the string types. types may be null; a column name found in several tables keeps the type
// read first.
ServerCatalog ServerSqlCursor::readCatalog(pg::PgConnection &connection,
                                           QHash<QString, QString> *types) {
    const pg::PgResult rows = connection.exec(QStringLiteral(
        "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), "
        "t.typcategory = 'S' FROM pg_class c "
        "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "LEFT JOIN pg_type t ON t.oid = a.atttypid "
        "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
        "AND c.relkind IN ('r', 'v', 'm', 'p', 'f') ORDER BY c.relname, a.attnum"));
    ServerCatalog catalog;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString table = rows.text(row, 0);
        // ORDER BY relname keeps the rows of one table together, so comparing with the last name
        // lists it once.
        if (catalog.tables.isEmpty() || catalog.tables.last() != table)
            catalog.tables.append(table);
        if (rows.isNull(row, 1))
            continue;
        const QString column = rows.text(row, 1);
        catalog.columns.append({column, rows.integer(row, 3) != 0});
        if (types && !types->contains(column.toLower()))
            types->insert(column.toLower(), rows.text(row, 2));
    }
    return catalog;
}

void ServerSqlCursor::open(const QString &statement, const std::atomic<bool> &stop) {
    try {
        check(stop);
        if (!m_configured) {
            // The translation writes literals in which a backslash is a backslash.
            m_connection->exec(QStringLiteral("SET standard_conforming_strings = on"));
            // Set after the command has succeeded, so an open() that failed on it sends it again
            // next time.
            m_configured = true;
        }
        check(stop);
        m_types.clear();
        const ServerCatalog catalog = readCatalog(*m_connection, &m_types);
        try {
            m_translation = translateToServerSql(statement, catalog);
        } catch (const EngineError &error) {
            throw EngineError(QStringLiteral("%1 (%2)").arg(error.message(), location()));
        }
        declare(stop);
        m_names.clear();
        m_columns.clear();
        m_kinds.clear();
        // m_columns leads from a field to its result column around the hidden one: for Id,
        // RowVersion, Name it holds 0 and 2, so value(1) reads column 2.
        for (int column = 0; column < m_page.columnCount(); ++column) {
            const QString name = m_page.columnName(column);
            if (name.compare(QLatin1StringView(HiddenColumn), Qt::CaseInsensitive) == 0)
                continue;
            m_names.append(name);
            m_columns.append(column);
            // A column of a table decodes as that column's field; an expression as text.
            const QString type = m_types.value(name.toLower());
            int size = 0;
            m_kinds.append(type.isEmpty() ? FieldKind::Text
                                          : fieldKindOf(declaredType(type), false, &size));
        }
    } catch (const EngineError &error) {
        m_transaction.reset();
        rethrow(error);
    }
}

void ServerSqlCursor::declare(const std::atomic<bool> &stop) {
    // The cursor has a fixed name and lives within its transaction, so the former transaction must
    // go before DECLARE can use the name again.
    m_transaction.reset();
    check(stop);
    m_transaction.emplace(*m_connection, pg::PgConnection::Transaction::Mode::ReadOnly);
    check(stop);
    // Prepared, so the server takes exactly one statement whatever the text holds.
    m_connection->execCached(declaration(m_translation->sql));
    m_pageStart = 0;
    m_page = pg::PgResult();
    m_lastPage = false;
    fetch(stop);
    m_pageStart = 0;
}

void ServerSqlCursor::fetch(const std::atomic<bool> &stop) {
    check(stop);
    // Taken before m_page is replaced: the new page starts where the old one ended, at 0 + 500 =
    // 500 for the second.
    const qint64 start = m_pageStart + m_page.rowCount();
    m_page = m_connection->execCached(QStringLiteral("FETCH FORWARD %1 FROM %2")
                                          .arg(PageRows)
                                          .arg(QLatin1StringView(CursorName)));
    // A stop that came while no statement ran on the server did not cancel anything.
    check(stop);
    m_pageStart = start;
    m_pageRow = -1;
    // A full page leaves the end open: a result of exactly 500 rows takes a second fetch, which
    // brings none, before this turns true.
    m_lastPage = m_page.rowCount() < PageRows;
    if (m_lastPage)
        end();
}

// m_page keeps its rows, so reading on in it, or rewinding while it is the first page, needs no
// server any more.
void ServerSqlCursor::end() {
    if (!m_transaction)
        return;
    m_connection->exec(QStringLiteral("CLOSE %1").arg(QLatin1StringView(CursorName)));
    m_transaction->commit();
    m_transaction.reset();
}

bool ServerSqlCursor::next(const std::atomic<bool> &stop) {
    try {
        // Rows already in the page are given without a look at stop; it takes effect at the next
        // fetch.
        if (m_pageRow + 1 < m_page.rowCount()) {
            ++m_pageRow;
            return true;
        }
        if (m_lastPage)
            return false;
        fetch(stop);
        if (m_page.rowCount() == 0)
            return false;
        m_pageRow = 0;
        return true;
    } catch (const EngineError &error) {
        m_transaction.reset();
        rethrow(error);
    }
}

void ServerSqlCursor::rewind(const std::atomic<bool> &stop) {
    // The first page is still in memory and the cursor still stands behind it, so moving the row
    // back is enough. From a later page the search runs again in a new transaction and may see
    // changes committed meanwhile.
    if (m_pageStart == 0) {
        m_pageRow = -1;
        return;
    }
    try {
        declare(stop);
    } catch (const EngineError &error) {
        m_transaction.reset();
        rethrow(error);
    }
}

// Needs a next() that returned true, as m_pageRow is -1 before the first row. field counts as
// names() does.
SqlValue ServerSqlCursor::value(int field) const {
    return m_page.value(m_pageRow, m_columns.at(field));
}

void ServerSqlCursor::rethrow(const EngineError &error) const {
    // The server points into the declaration; the user wrote the statement.
    static const QRegularExpression position(
        QStringLiteral(" at line (\\d+), column (\\d+) of the statement"));
    const QString message = error.message();
    const QRegularExpressionMatch match = position.match(message);
    // A message without a position, such as that of a stopped search, goes on unchanged.
    if (!match.hasMatch() || !m_translation)
        throw error;
    const QString &sql = m_translation->sql;
    const int line = match.captured(1).toInt() - 1;
    if (line < 1)
        throw error;
    const qsizetype at = lineStart(sql, line) + match.captured(2).toInt() - 1;
    const QString &statement = m_translation->statement;
    // A position in an added COLLATE or ESCAPE can map past the end of the statement, which
    // first() does not accept.
    const qsizetype local = std::min(m_translation->statementOffset(at), statement.size());
    const QStringView before = QStringView(statement).first(local);
    const int localLine = int(before.count(QLatin1Char('\n'))) + 1;
    const int localColumn = int(local - (before.lastIndexOf(QLatin1Char('\n')) + 1)) + 1;
    QString mapped = message;
    mapped.replace(
        match.capturedStart(), match.capturedLength(),
        QStringLiteral(" at line %1, column %2 of the statement").arg(localLine).arg(localColumn));
    throw EngineError(mapped);
}

} // namespace florasta::engine
