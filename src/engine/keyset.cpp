/*
 * Builds the WHERE and ORDER BY clauses that move through a table one row at a time, and runs them
 * on SQLite. A row from first, last or find becomes a Position through positionOf, and next, prior
 * and rowsBefore start from that Position. nextRow and priorRow try the nearest range first and go
 * on to a further one when it is empty. checkedStep then compares where the step led with where it
 * began, so compareValues has to order values as SQLite does, or it would refuse good steps. The
 * object remembers no current row; the caller passes it in each time.
 */
#include "keyset.h"

#include "connection.h"
#include "engineerror.h"
#include "statement.h"

#include <cstring>

namespace florasta::engine {

namespace {

// SQLite's order of storage classes: NULL, numbers, text, blobs.
int classRank(const SqlValue &value) {
    switch (value.type) {
    case SqlValue::Type::Null:
        return 0;
    // Integers and floats share a rank, so 2 and 2.5 are ordered by value and not by type.
    case SqlValue::Type::Integer:
    case SqlValue::Type::Float:
        return 1;
    case SqlValue::Type::Text:
        return 2;
    case SqlValue::Type::Blob:
        return 3;
    }
    return 0;
}

int sign(double d) {
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Works on its own copies of the texts, so folding and trimming leave the stored keys as they are.
// A collation other than NOCASE and RTRIM falls through to plain byte order.
int compareBytes(QByteArray a, QByteArray b, const QString &collation) {
    if (collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0) {
        // SQLite's NOCASE folds ASCII letters only.
        for (QByteArray *text : {&a, &b}) {
            for (char &c : *text) {
                if (c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
            }
        }
    } else if (collation.compare(QLatin1String("RTRIM"), Qt::CaseInsensitive) == 0) {
        while (a.endsWith(' '))
            a.chop(1);
        while (b.endsWith(' '))
            b.chop(1);
    }
    // The shared prefix decides first, then the length: "ab" stands before "abc" because the first
    // two bytes tie and 2 - 3 is negative.
    const qsizetype common = std::min(a.size(), b.size());
    if (const int c = std::memcmp(a.constData(), b.constData(), size_t(common)))
        return c;
    return sign(double(a.size() - b.size()));
}

// A difference in rank settles the order at once, so the switch only sees two values of the same
// class and may look at the type of `a` alone.
int compareValues(const SqlValue &a, const SqlValue &b, const QString &collation) {
    if (const int rank = classRank(a) - classRank(b))
        return rank;
    switch (a.type) {
    case SqlValue::Type::Null:
        return 0;
    case SqlValue::Type::Integer:
    case SqlValue::Type::Float:
        // Two integers are compared as integers because a double cannot tell neighbouring values
        // apart above 2^53.
        if (a.type == SqlValue::Type::Integer && b.type == SqlValue::Type::Integer)
            return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
        return sign((a.type == SqlValue::Type::Float ? a.real : double(a.integer)) -
                    (b.type == SqlValue::Type::Float ? b.real : double(b.integer)));
    case SqlValue::Type::Text:
        return compareBytes(a.bytes, b.bytes, collation);
    case SqlValue::Type::Blob:
        // A collation applies to text only; blobs compare byte by byte whatever the index says.
        return compareBytes(a.bytes, b.bytes, QString());
    }
    return 0;
}

} // namespace

namespace {

// The same expression serves ORDER BY and the WHERE comparisons, so both follow the index's
// collation.
QString orderOf(const std::optional<IndexInfo> &index) {
    if (!index)
        return QString();
    QString order = sqlIdentifier(index->column);
    if (!index->collation.isEmpty())
        order += QStringLiteral(" COLLATE ") + sqlIdentifier(index->collation);
    return order;
}

// "IS NOT NULL" would walk past every NULL key; a lower bound lets SQLite seek instead. A text
// column converts numbers to text on storage, so '' is below all its values; numeric columns
// keep numbers, and text sorts after every number.
QString nonNullOf(const TableSchema &schema, const std::optional<IndexInfo> &index) {
    if (!index)
        return QString();
    // The index column must be one of the schema's columns, since its position is used directly as
    // a subscript.
    const ColumnInfo &column = schema.columns().at(schema.columnIndex(index->column));
    const bool textual = column.kind == FieldKind::Text || column.kind == FieldKind::Memo;
    // -9e999 is beyond the range of a double and becomes minus infinity, so no number lies below
    // it.
    return orderOf(index) + (textual ? QStringLiteral(" >= ''") : QStringLiteral(" >= -9e999"));
}

} // namespace

SqliteKeyset::SqliteKeyset(Connection &connection, const TableSchema &schema,
                           const std::optional<IndexInfo> &index, const QString &selectList,
                           int keyPosition)
    : Keyset(index, keyPosition, schema.rowidExpression(), orderOf(index), nonNullOf(schema, index))
    , m_connection(connection)
    , m_select(QStringLiteral("SELECT %1 FROM %2 ").arg(selectList, sqlIdentifier(schema.table())))
    , m_count(QStringLiteral("SELECT count(*) FROM %1 ").arg(sqlIdentifier(schema.table()))) {}

// Relies on the select list's order: the record number in column 0 and the key at m_keyPosition.
Position Keyset::positionOf(const Row &row) const {
    Position position;
    position.rowid = row.at(0).integer;
    if (hasIndex())
        position.key = row.at(m_keyPosition);
    return position;
}

std::optional<Row> SqliteKeyset::fetch(const QString &clauses,
                                       const QVector<SqlValue> &parameters) {
    // The values are bound and not written into the text, so steps of the same kind share one
    // cached statement.
    Statement &statement = m_connection.cached(m_select + clauses);
    Statement::Use use(statement);
    // SQLite numbers parameters from 1 but columns from 0.
    for (int i = 0; i < parameters.size(); ++i)
        statement.bind(i + 1, parameters[i]);
    if (!statement.step())
        return std::nullopt;
    Row row(statement.columnCount());
    for (int i = 0; i < row.size(); ++i)
        row[i] = statement.value(i);
    return row;
}

// The record number breaks ties between equal keys, so two different rows never compare as equal.
int Keyset::compare(const Position &a, const Position &b) const {
    if (hasIndex()) {
        if (const int c = compareValues(a.key, b.key, m_index->collation))
            return c;
    }
    return a.rowid < b.rowid ? -1 : (a.rowid > b.rowid ? 1 : 0);
}

std::optional<Row> Keyset::checkedStep(std::optional<Row> row, const Position &from,
                                       bool forward) const {
    // No row means the end of the table was reached, which is not an error.
    if (!row)
        return row;
    const Position to = positionOf(*row);
    const int order = compare(to, from);
    // The order must be strict: a step from record 7 that leads to record 7 again gives 0 and is
    // refused, so a loop over next cannot stay on one row.
    if (forward ? order > 0 : order < 0)
        return row;
    throw EngineError(QStringLiteral("The table is damaged: going %1 from record %2 led to "
                                     "record %3; restore the file from a backup (%4)")
                          .arg(forward ? QStringLiteral("forward") : QStringLiteral("back"))
                          .arg(from.rowid)
                          .arg(to.rowid)
                          .arg(location()));
}

QString SqliteKeyset::location() const {
    return m_connection.location();
}

std::optional<Row> SqliteKeyset::first() {
    if (!hasIndex())
        return fetch(QStringLiteral("ORDER BY %1 LIMIT 1").arg(m_rowid));
    return fetch(QStringLiteral("ORDER BY %1, %2 LIMIT 1").arg(m_order, m_rowid));
}

std::optional<Row> SqliteKeyset::last() {
    if (!hasIndex())
        return fetch(QStringLiteral("ORDER BY %1 DESC LIMIT 1").arg(m_rowid));
    // Both terms are descending, making this the exact reverse of first; among equal highest keys
    // it gives the highest record number.
    return fetch(QStringLiteral("ORDER BY %1 DESC, %2 DESC LIMIT 1").arg(m_order, m_rowid));
}

std::optional<Row> Keyset::next(const Position &from) {
    return checkedStep(nextRow(from), from, true);
}

// With rows (NULL,4), (NULL,9), ('a',2), ('a',7), ('b',1), a step from (NULL,9) finds no further
// NULL and goes to ('a',2); one from ('a',7) finds no further 'a' and goes to ('b',1). NULL needs
// its own branch because "= NULL" matches nothing.
std::optional<Row> Keyset::nextRow(const Position &from) {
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
    return checkedStep(priorRow(from), from, false);
}

// Mirrors nextRow, with the NULL rows as the last resort: "<" never matches NULL, so from ('a',2)
// with no lower key only the final query can reach them. From a NULL key nothing but lower NULL
// rows can come before.
std::optional<Row> Keyset::priorRow(const Position &from) {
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
        // Without an index the key is the record number itself, so a text such as "12" finds
        // nothing.
        if (key.type != SqlValue::Type::Integer)
            return std::nullopt;
        return byRowid(key.integer);
    }
    // An empty text is looked up just like NULL: NULL rows first, then empty ones.
    if (key.isNull() || (key.type == SqlValue::Type::Text && key.bytes.isEmpty())) {
        if (auto row =
                fetch(QStringLiteral("WHERE %1 IS NULL ORDER BY %2 LIMIT 1").arg(m_order, m_rowid)))
            return row;
        return fetch(QStringLiteral("WHERE %1 = '' ORDER BY %2 LIMIT 1").arg(m_order, m_rowid));
    }
    // The comparison uses the index's collation, so under NOCASE 'rose' also finds 'Rose'; of
    // several matches the lowest record number wins.
    return fetch(QStringLiteral("WHERE %1 = ?1 ORDER BY %2 LIMIT 1").arg(m_order, m_rowid), {key});
}

std::optional<Row> Keyset::byRowid(qint64 rowid) {
    return fetch(QStringLiteral("WHERE %1 = ?1").arg(m_rowid), {SqlValue::fromInteger(rowid)});
}

qint64 SqliteKeyset::count(const QString &clauses, const QVector<SqlValue> &parameters) {
    Statement &statement = m_connection.cached(m_count + clauses);
    Statement::Use use(statement);
    for (int i = 0; i < parameters.size(); ++i)
        statement.bind(i + 1, parameters[i]);
    return statement.step() ? statement.int64(0) : 0;
}

qint64 Keyset::rowsBefore(const Position &from) {
    const SqlValue rowid = SqlValue::fromInteger(from.rowid);
    if (!hasIndex())
        return count(QStringLiteral("WHERE %1 < ?1").arg(m_rowid), {rowid});
    // NULL keys come first, in record-number order.
    if (from.key.isNull())
        return count(QStringLiteral("WHERE %1 IS NULL AND %2 < ?1").arg(m_order, m_rowid), {rowid});
    // Adds three groups that do not overlap: NULL keys, lower keys, and the same key with a lower
    // record number. In the rows shown at nextRow, ('a',7) has 2 + 0 + 1 = 3 rows before it.
    return count(QStringLiteral("WHERE %1 IS NULL").arg(m_order)) +
           count(QStringLiteral("WHERE %1 < ?1").arg(m_order), {from.key}) +
           count(QStringLiteral("WHERE %1 = ?1 AND %2 < ?2").arg(m_order, m_rowid),
                 {from.key, rowid});
}

} // namespace florasta::engine
