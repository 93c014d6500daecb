#include "tableschema.h"

#include "connection.h"
#include "engineerror.h"
#include "statement.h"

#include <QRegularExpression>

namespace florasta::engine {

QString sqlIdentifier(const QString &name) {
    QString quoted = name;
    // An embedded quote is doubled, so a"b becomes "a""b" and cannot end the identifier early.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

FieldKind fieldKindOf(const QString &declaredType, bool integerPrimaryKey, int *size) {
    // Anchored at the start only, and the length is optional: VARCHAR(40) captures 40, while plain
    // VARCHAR captures nothing, which toInt() turns into 0, meaning no limit.
    static const QRegularExpression sized(
        QStringLiteral(
            R"(^\s*(?:N?VARCHAR|N?CHAR|CHARACTER(?:\s+VARYING)?)\s*(?:\(\s*(\d+)\s*\))?)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString type = declaredType.trimmed().toUpper();
    *size = 0;
    // Tested ahead of the type name, since the rowid column is declared INTEGER and would
    // otherwise come out as a plain Integer.
    if (integerPrimaryKey)
        return FieldKind::AutoIncrement;
    if (const auto match = sized.match(type); match.hasMatch()) {
        *size = match.captured(1).toInt();
        return FieldKind::Text;
    }
    if (type == QLatin1String("BOOLEAN") || type == QLatin1String("BOOL") ||
        type == QLatin1String("LOGICAL"))
        return FieldKind::Logical;
    if (type.startsWith(QLatin1String("BLOB")) || type == QLatin1String("GRAPHIC"))
        return FieldKind::Graphic;
    // INT anywhere in the name is enough, and this runs before the float names, so BIGINT is
    // Integer and so is FLOATING POINT.
    if (type.contains(QLatin1String("INT")))
        return FieldKind::Integer;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")) || type.startsWith(QLatin1String("NUMERIC")) ||
        type.startsWith(QLatin1String("DECIMAL")))
        return FieldKind::Float;
    // Whatever matched nothing above lands here, an empty declared type included.
    return FieldKind::Memo;
}

TableSchema TableSchema::read(Connection &connection, const QString &table) {
    TableSchema schema;
    schema.m_table = table;
    Statement info(connection, QStringLiteral("PRAGMA table_info(%1)").arg(sqlIdentifier(table)));
    QVector<int> primaryKeyColumns;
    while (info.step()) {
        ColumnInfo column;
        column.name = QString::fromUtf8(info.value(1).bytes);
        column.declaredType = QString::fromUtf8(info.value(2).bytes);
        // Field 5 is the column's place in the primary key, counted from 1, or 0 outside it. The
        // size before the append is the index this column is about to get.
        if (info.int64(5) > 0)
            primaryKeyColumns.append(int(schema.m_columns.size()));
        schema.m_columns.append(column);
    }
    // SQLite answers table_info for an unknown table with no rows instead of an error, so an empty
    // list is the sign that the table is missing.
    if (schema.m_columns.isEmpty())
        throw EngineError(
            QStringLiteral("Table %1 not found in %2").arg(table, connection.location()));
    // Only a lone INTEGER PRIMARY KEY is the rowid itself.
    if (primaryKeyColumns.size() == 1 &&
        schema.m_columns[primaryKeyColumns[0]].declaredType.trimmed().compare(
            QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        schema.m_rowidColumn = primaryKeyColumns[0];
    // A second pass, because the rowid column is known only once the whole key has been seen. With
    // none, m_rowidColumn stays -1 and equals no index.
    for (int i = 0; i < schema.m_columns.size(); ++i) {
        ColumnInfo &column = schema.m_columns[i];
        column.kind = fieldKindOf(column.declaredType, i == schema.m_rowidColumn, &column.size);
    }
    return schema;
}

TableSchema TableSchema::fromColumns(const QString &table, const QVector<ColumnInfo> &columns,
                                     int rowidColumn) {
    TableSchema schema;
    schema.m_table = table;
    schema.m_columns = columns;
    // Must be -1 or a valid index into `columns`: rowidExpression uses it without a range check.
    schema.m_rowidColumn = rowidColumn;
    return schema;
}

int TableSchema::columnIndex(const QString &name) const {
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TableSchema::rowidExpression() const {
    return m_rowidColumn >= 0 ? sqlIdentifier(m_columns[m_rowidColumn].name)
                              : QStringLiteral("rowid");
}

IndexInfo TableSchema::index(Connection &connection, const QString &name) const {
    Statement list(connection, QStringLiteral("PRAGMA index_list(%1)").arg(sqlIdentifier(m_table)));
    QString found;
    bool partial = false;
    while (list.step()) {
        const QString indexName = QString::fromUtf8(list.value(1).bytes);
        if (indexName.compare(name, Qt::CaseInsensitive) == 0) {
            // Keeps the catalogue's spelling, which the result and the later errors use instead of
            // the caller's.
            found = indexName;
            partial = list.int64(4) != 0;
            break;
        }
    }
    list.reset();
    if (found.isEmpty())
        throw EngineError(QStringLiteral("Index %1 not found on table %2 (%3)")
                              .arg(name, m_table, connection.location()));
    if (partial)
        throw EngineError(
            QStringLiteral("Index %1 of table %2 covers only some records").arg(found, m_table));

    Statement columns(connection,
                      QStringLiteral("PRAGMA index_xinfo(%1)").arg(sqlIdentifier(found)));
    QVector<IndexInfo> keys;
    while (columns.step()) {
        if (columns.int64(5) == 0)
            continue; // the rowid that ends every index entry
        // Has to come after the key test: the trailing rowid also carries a negative column number
        // (-1), and an expression has -2.
        if (columns.int64(1) < 0)
            throw EngineError(
                QStringLiteral("Index %1 of table %2 is on an expression").arg(found, m_table));
        keys.append(IndexInfo{found, QString::fromUtf8(columns.value(2).bytes),
                              QString::fromUtf8(columns.value(4).bytes)});
    }
    if (keys.size() != 1)
        throw EngineError(QStringLiteral("Index %1 of table %2 has %3 columns; only "
                                         "one-column indexes can be followed")
                              .arg(found, m_table)
                              .arg(keys.size()));
    return keys.first();
}

} // namespace florasta::engine
