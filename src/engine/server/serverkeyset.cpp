/*
 * Answers a cursor's row and count requests by appending clauses to prepared SELECT heads. fetch()
 * and count() change the parameter marks, run the statement through execCached() and read the
 * first row. With an index, first() and last() ask for NULL and non-NULL keys in separate queries
 * and settle equal keys by record number.
 */
#include "serverkeyset.h"

#include "pgconnection.h"
#include "pgresult.h"

namespace florasta::engine::pg {

namespace {

// The server's parameters are $1, $2 ... where the shared queries write ?1, ?2 ...
QString withServerParameters(QString sql) {
    // Replaces one character by another, so "id > ?1" becomes "id > $1" without shifting
    // positions. A question mark with no digit after it stays.
    for (qsizetype i = 0; i + 1 < sql.size(); ++i) {
        if (sql[i] == QLatin1Char('?') && sql[i + 1].isDigit())
            sql[i] = QLatin1Char('$');
    }
    return sql;
}

} // namespace

// Without an index the non-NULL condition stays empty, and first() and last() order by the record
// number alone.
ServerKeyset::ServerKeyset(PgConnection &connection, const QString &select, const QString &count,
                           const QString &table, const QString &rowid,
                           const std::optional<IndexInfo> &index, const QString &keyExpression,
                           int keyPosition)
    : Keyset(index, keyPosition, rowid, keyExpression,
             index ? keyExpression + QStringLiteral(" IS NOT NULL") : QString())
    , m_connection(connection)
    , m_select(select)
    , m_rowCount(count)
    , m_countSelect(QStringLiteral("SELECT count(*) FROM %1 ").arg(table)) {}

QString ServerKeyset::location() const {
    return m_connection.location();
}

std::optional<Row> ServerKeyset::fetch(const QString &clauses,
                                       const QVector<SqlValue> &parameters) {
    const PgResult result =
        m_connection.execCached(withServerParameters(m_select + clauses), parameters);
    if (result.rowCount() == 0)
        return std::nullopt;
    Row row(result.columnCount());
    for (int i = 0; i < row.size(); ++i)
        row[i] = result.value(0, i);
    return row;
}

qint64 ServerKeyset::count(const QString &clauses, const QVector<SqlValue> &parameters) {
    const PgResult result =
        m_connection.execCached(withServerParameters(m_countSelect + clauses), parameters);
    return result.rowCount() > 0 ? result.integer(0, 0) : 0;
}

qint64 ServerKeyset::rowCount() {
    const PgResult result = m_connection.execCached(m_rowCount);
    // Unlike count(*), a query on a counter table can return no row; the answer is then 0.
    return result.rowCount() > 0 ? result.integer(0, 0) : 0;
}

std::optional<Row> ServerKeyset::first() {
    if (!hasIndex())
        return fetch(QStringLiteral("ORDER BY %1 LIMIT 1").arg(m_rowid));
    // NULL keys lead the order: with keys NULL, "a" and "b" this returns the NULL row, and "a" is
    // asked for only when no key is NULL.
    if (auto row =
            fetch(QStringLiteral("WHERE %1 IS NULL ORDER BY %2 LIMIT 1").arg(m_order, m_rowid)))
        return row;
    return fetch(
        QStringLiteral("WHERE %1 ORDER BY %2, %3 LIMIT 1").arg(m_nonNull, m_order, m_rowid));
}

std::optional<Row> ServerKeyset::last() {
    if (!hasIndex())
        return fetch(QStringLiteral("ORDER BY %1 DESC LIMIT 1").arg(m_rowid));
    // Mirrors first(): the greatest non-NULL key wins, and the NULL rows are tried only when there
    // is no other key.
    if (auto row = fetch(QStringLiteral("WHERE %1 ORDER BY %2 DESC, %3 DESC LIMIT 1")
                             .arg(m_nonNull, m_order, m_rowid)))
        return row;
    return fetch(QStringLiteral("WHERE %1 IS NULL ORDER BY %2 DESC LIMIT 1").arg(m_order, m_rowid));
}

} // namespace florasta::engine::pg
