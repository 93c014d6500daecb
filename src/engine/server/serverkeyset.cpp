#include "serverkeyset.h"

#include "pgconnection.h"
#include "pgresult.h"

namespace florasta::engine::pg {

ServerKeyset::ServerKeyset(PgConnection &connection, const QString &select, const QString &count,
                           const QString &table, const QString &rowid,
                           const std::optional<IndexInfo> &index, const QString &keyExpression,
                           int keyPosition)
    : Keyset(index, keyPosition)
    , m_connection(connection)
    , m_select(select)
    , m_count(count)
    , m_table(table)
    , m_rowid(rowid)
    , m_key(keyExpression) {}

QString ServerKeyset::location() const {
    return m_connection.location();
}

std::optional<Row> ServerKeyset::fetch(const QString &clauses,
                                       const QVector<SqlValue> &parameters) {
    const PgResult result = m_connection.execCached(m_select + clauses, parameters);
    if (result.rowCount() == 0)
        return std::nullopt;
    Row row(result.columnCount());
    for (int i = 0; i < row.size(); ++i)
        row[i] = result.value(0, i);
    return row;
}

std::optional<Row> ServerKeyset::first() {
    if (!hasIndex())
        return fetch(QStringLiteral("ORDER BY %1 LIMIT 1").arg(m_rowid));
    if (auto row =
            fetch(QStringLiteral("WHERE %1 IS NULL ORDER BY %2 LIMIT 1").arg(m_key, m_rowid)))
        return row;
    return fetch(
        QStringLiteral("WHERE %1 IS NOT NULL ORDER BY %1, %2 LIMIT 1").arg(m_key, m_rowid));
}

std::optional<Row> ServerKeyset::last() {
    if (!hasIndex())
        return fetch(QStringLiteral("ORDER BY %1 DESC LIMIT 1").arg(m_rowid));
    if (auto row = fetch(QStringLiteral("WHERE %1 IS NOT NULL ORDER BY %1 DESC, %2 DESC LIMIT 1")
                             .arg(m_key, m_rowid)))
        return row;
    return fetch(QStringLiteral("WHERE %1 IS NULL ORDER BY %2 DESC LIMIT 1").arg(m_key, m_rowid));
}

std::optional<Row> ServerKeyset::nextRow(const Position &from) {
    const SqlValue rowid = SqlValue::fromInteger(from.rowid);
    if (!hasIndex())
        return fetch(QStringLiteral("WHERE %1 > $1 ORDER BY %1 LIMIT 1").arg(m_rowid), {rowid});
    if (from.key.isNull()) {
        if (auto row = fetch(QStringLiteral("WHERE %1 IS NULL AND %2 > $1 ORDER BY %2 LIMIT 1")
                                 .arg(m_key, m_rowid),
                             {rowid}))
            return row;
        return fetch(
            QStringLiteral("WHERE %1 IS NOT NULL ORDER BY %1, %2 LIMIT 1").arg(m_key, m_rowid));
    }
    if (auto row = fetch(
            QStringLiteral("WHERE %1 = $1 AND %2 > $2 ORDER BY %2 LIMIT 1").arg(m_key, m_rowid),
            {from.key, rowid}))
        return row;
    return fetch(QStringLiteral("WHERE %1 > $1 ORDER BY %1, %2 LIMIT 1").arg(m_key, m_rowid),
                 {from.key});
}

std::optional<Row> ServerKeyset::priorRow(const Position &from) {
    const SqlValue rowid = SqlValue::fromInteger(from.rowid);
    if (!hasIndex())
        return fetch(QStringLiteral("WHERE %1 < $1 ORDER BY %1 DESC LIMIT 1").arg(m_rowid),
                     {rowid});
    if (from.key.isNull())
        return fetch(QStringLiteral("WHERE %1 IS NULL AND %2 < $1 ORDER BY %2 DESC LIMIT 1")
                         .arg(m_key, m_rowid),
                     {rowid});
    if (auto row = fetch(QStringLiteral("WHERE %1 = $1 AND %2 < $2 ORDER BY %2 DESC LIMIT 1")
                             .arg(m_key, m_rowid),
                         {from.key, rowid}))
        return row;
    if (auto row = fetch(
            QStringLiteral("WHERE %1 < $1 ORDER BY %1 DESC, %2 DESC LIMIT 1").arg(m_key, m_rowid),
            {from.key}))
        return row;
    return fetch(QStringLiteral("WHERE %1 IS NULL ORDER BY %2 DESC LIMIT 1").arg(m_key, m_rowid));
}

std::optional<Row> ServerKeyset::find(const SqlValue &key) {
    if (!hasIndex()) {
        if (key.type != SqlValue::Type::Integer)
            return std::nullopt;
        return byRowid(key.integer);
    }
    if (key.isNull() || (key.type == SqlValue::Type::Text && key.bytes.isEmpty())) {
        if (auto row =
                fetch(QStringLiteral("WHERE %1 IS NULL ORDER BY %2 LIMIT 1").arg(m_key, m_rowid)))
            return row;
        return fetch(QStringLiteral("WHERE %1 = '' ORDER BY %2 LIMIT 1").arg(m_key, m_rowid));
    }
    return fetch(QStringLiteral("WHERE %1 = $1 ORDER BY %2 LIMIT 1").arg(m_key, m_rowid), {key});
}

std::optional<Row> ServerKeyset::byRowid(qint64 rowid) {
    return fetch(QStringLiteral("WHERE %1 = $1").arg(m_rowid), {SqlValue::fromInteger(rowid)});
}

qint64 ServerKeyset::rowCount() {
    const PgResult result = m_connection.execCached(m_count);
    return result.rowCount() > 0 ? result.integer(0, 0) : 0;
}

qint64 ServerKeyset::rowsBefore(const Position &from) {
    const SqlValue rowid = SqlValue::fromInteger(from.rowid);
    const auto count = [this](const QString &condition, const QVector<SqlValue> &parameters) {
        return m_connection
            .execCached(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(m_table, condition),
                        parameters)
            .integer(0, 0);
    };
    if (!hasIndex())
        return count(QStringLiteral("%1 < $1").arg(m_rowid), {rowid});
    // NULL keys come first, in record-number order.
    if (from.key.isNull())
        return count(QStringLiteral("%1 IS NULL AND %2 < $1").arg(m_key, m_rowid), {rowid});
    return count(
        QStringLiteral("%1 IS NULL OR %1 < $1 OR (%1 = $1 AND %2 < $2)").arg(m_key, m_rowid),
        {from.key, rowid});
}

} // namespace florasta::engine::pg
