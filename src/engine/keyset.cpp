#include "keyset.h"

#include "connection.h"
#include "statement.h"

namespace florasta::engine {

Keyset::Keyset(Connection &connection, const TableSchema &schema,
               const std::optional<IndexInfo> &index, const QString &selectList, int keyPosition)
    : m_connection(connection)
    , m_index(index)
    , m_select(QStringLiteral("SELECT %1 FROM %2 ").arg(selectList, sqlIdentifier(schema.table())))
    , m_rowid(schema.rowidExpression())
    , m_keyPosition(keyPosition) {
    if (!index)
        return;
    m_order = sqlIdentifier(index->column);
    if (!index->collation.isEmpty())
        m_order += QStringLiteral(" COLLATE ") + sqlIdentifier(index->collation);
    // "IS NOT NULL" would walk past every NULL key; a lower bound lets SQLite seek instead. A
    // text column converts numbers to text on storage, so '' is below all its values; numeric
    // columns keep numbers, and text sorts after every number.
    const ColumnInfo &column = schema.columns().at(schema.columnIndex(index->column));
    const bool textual = column.kind == FieldKind::Text || column.kind == FieldKind::Memo;
    m_nonNull = m_order + (textual ? QStringLiteral(" >= ''") : QStringLiteral(" >= -9e999"));
}

Position Keyset::positionOf(const Row &row) const {
    Position position;
    position.rowid = row.at(0).integer;
    if (hasIndex())
        position.key = row.at(m_keyPosition);
    return position;
}

std::optional<Row> Keyset::fetch(const QString &clauses, const QVector<SqlValue> &parameters) {
    Statement &statement = m_connection.cached(m_select + clauses);
    Statement::Use use(statement);
    for (int i = 0; i < parameters.size(); ++i)
        statement.bind(i + 1, parameters[i]);
    if (!statement.step())
        return std::nullopt;
    Row row(statement.columnCount());
    for (int i = 0; i < row.size(); ++i)
        row[i] = statement.value(i);
    return row;
}

std::optional<Row> Keyset::first() {
    if (!hasIndex())
        return fetch(QStringLiteral("ORDER BY %1 LIMIT 1").arg(m_rowid));
    return fetch(QStringLiteral("ORDER BY %1, %2 LIMIT 1").arg(m_order, m_rowid));
}

std::optional<Row> Keyset::last() {
    if (!hasIndex())
        return fetch(QStringLiteral("ORDER BY %1 DESC LIMIT 1").arg(m_rowid));
    return fetch(QStringLiteral("ORDER BY %1 DESC, %2 DESC LIMIT 1").arg(m_order, m_rowid));
}

std::optional<Row> Keyset::next(const Position &from) {
    const SqlValue rowid = SqlValue::fromInteger(from.rowid);
    if (!hasIndex())
        return fetch(QStringLiteral("WHERE %1 > ?1 ORDER BY %1 LIMIT 1").arg(m_rowid), {rowid});
    // Two index searches (the rest of the current key, then the next key) rather than one
    // row-value comparison, which SQLite cannot always turn into a search.
    if (from.key.isNull()) {
        if (auto row = fetch(QStringLiteral("WHERE %1 IS NULL AND %2 > ?1 ORDER BY %2 LIMIT 1")
                                 .arg(m_order, m_rowid),
                             {rowid}))
            return row;
        return fetch(
            QStringLiteral("WHERE %1 ORDER BY %2, %3 LIMIT 1").arg(m_nonNull, m_order, m_rowid));
    }
    if (auto row = fetch(
            QStringLiteral("WHERE %1 = ?1 AND %2 > ?2 ORDER BY %2 LIMIT 1").arg(m_order, m_rowid),
            {from.key, rowid}))
        return row;
    return fetch(QStringLiteral("WHERE %1 > ?1 ORDER BY %1, %2 LIMIT 1").arg(m_order, m_rowid),
                 {from.key});
}

std::optional<Row> Keyset::prior(const Position &from) {
    const SqlValue rowid = SqlValue::fromInteger(from.rowid);
    if (!hasIndex())
        return fetch(QStringLiteral("WHERE %1 < ?1 ORDER BY %1 DESC LIMIT 1").arg(m_rowid),
                     {rowid});
    if (from.key.isNull())
        return fetch(QStringLiteral("WHERE %1 IS NULL AND %2 < ?1 ORDER BY %2 DESC LIMIT 1")
                         .arg(m_order, m_rowid),
                     {rowid});
    if (auto row = fetch(QStringLiteral("WHERE %1 = ?1 AND %2 < ?2 ORDER BY %2 DESC LIMIT 1")
                             .arg(m_order, m_rowid),
                         {from.key, rowid}))
        return row;
    if (auto row = fetch(
            QStringLiteral("WHERE %1 < ?1 ORDER BY %1 DESC, %2 DESC LIMIT 1").arg(m_order, m_rowid),
            {from.key}))
        return row;
    return fetch(QStringLiteral("WHERE %1 IS NULL ORDER BY %2 DESC LIMIT 1").arg(m_order, m_rowid));
}

std::optional<Row> Keyset::find(const SqlValue &key) {
    if (!hasIndex()) {
        if (key.type != SqlValue::Type::Integer)
            return std::nullopt;
        return byRowid(key.integer);
    }
    if (key.isNull() || (key.type == SqlValue::Type::Text && key.bytes.isEmpty())) {
        if (auto row =
                fetch(QStringLiteral("WHERE %1 IS NULL ORDER BY %2 LIMIT 1").arg(m_order, m_rowid)))
            return row;
        return fetch(QStringLiteral("WHERE %1 = '' ORDER BY %2 LIMIT 1").arg(m_order, m_rowid));
    }
    return fetch(QStringLiteral("WHERE %1 = ?1 ORDER BY %2 LIMIT 1").arg(m_order, m_rowid), {key});
}

std::optional<Row> Keyset::byRowid(qint64 rowid) {
    return fetch(QStringLiteral("WHERE %1 = ?1").arg(m_rowid), {SqlValue::fromInteger(rowid)});
}

} // namespace florasta::engine
