/*
 * Reads and writes one PostgreSQL table for the engine. The constructor loads the schema from the
 * system catalogs and builds one column list, which keysets, insert() and update() share, so their
 * rows have the same layout with the record number at position 0. Pictures are left out of that
 * list and read singly through readColumn(). update() uses the row version, where the table has
 * one, to detect competing posts, and dataVersion() reads the counter row written by the triggers.
 */
#include "servertablestore.h"

#include "pgconnection.h"
#include "pgresult.h"
#include "serverkeyset.h"

namespace florasta::engine::pg {

namespace {

const QString rowVersionColumn = QStringLiteral("RowVersion");

// Needs a result with at least one row. An INSERT with RETURNING gives one, and update() checks
// the row count before calling.
Row firstRow(const PgResult &result) {
    Row row(result.columnCount());
    for (int i = 0; i < row.size(); ++i)
        row[i] = result.value(0, i);
    return row;
}

// Doubles the quotes inside the text: it's becomes 'it''s'.
QString sqlString(const QString &text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Works on the catalog's short type names, so character varying arrives as "varchar" and char(n)
// as "bpchar". Identity is tested first, or an int4 record number would come out as Integer. Types
// not listed, such as text and date, become Memo.
FieldKind kindOf(const QString &type, bool identity) {
    if (identity)
        return FieldKind::AutoIncrement;
    if (type == QLatin1String("varchar") || type == QLatin1String("bpchar"))
        return FieldKind::Text;
    if (type == QLatin1String("bool"))
        return FieldKind::Logical;
    if (type == QLatin1String("bytea"))
        return FieldKind::Graphic;
    if (type == QLatin1String("int2") || type == QLatin1String("int4") ||
        type == QLatin1String("int8"))
        return FieldKind::Integer;
    if (type == QLatin1String("float4") || type == QLatin1String("float8") ||
        type == QLatin1String("numeric"))
        return FieldKind::Float;
    return FieldKind::Memo;
}

} // namespace

ServerTableStore::ServerTableStore(std::shared_ptr<PgConnection> connection, const QString &table)
    : m_connection(std::move(connection))
    , m_table(sqlIdentifier(table)) {
    // Must come first: it fills m_schema, m_rowid and m_rowVersion, from which the select list is
    // built.
    readSchema(table);
    // Every column but the pictures rides along with a step: the server keeps large values out
    // of the row, so the others cost no more for standing after a picture.
    QStringList select{m_rowid};
    const QVector<ColumnInfo> &columns = m_schema.columns();
    // m_rowPositions gets one entry per schema column. For the columns id (the record number),
    // name, photo (a picture) and flag it becomes 0, 1, -1, 2, because m_rowid already takes place
    // 0 and the picture takes none.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == FieldKind::Graphic || columns[i].kind == FieldKind::AutoIncrement) {
            m_rowPositions.append(columns[i].kind == FieldKind::AutoIncrement ? 0 : -1);
            continue;
        }
        m_rowPositions.append(int(select.size()));
        // The engine's logical values are the numbers 0 and 1.
        select.append(columns[i].kind == FieldKind::Logical
                          ? QStringLiteral("%1::int").arg(column(i))
                          : column(i));
    }
    // Appended after the fields, so their positions stay the same with or without a version
    // column. update() later finds the version read with a row at this position.
    if (!m_rowVersion.isEmpty()) {
        m_rowVersionPosition = int(select.size());
        select.append(m_rowVersion);
    }
    m_selectList = select.join(QStringLiteral(", "));
    // to_regclass gives NULL for a missing table instead of an error. The && then skips the second
    // query, which would fail if "RecordCounts" did not exist.
    m_hasCounter =
        m_connection
                ->exec(QStringLiteral("SELECT (to_regclass('\"RecordCounts\"') IS NOT NULL)::int"))
                .integer(0, 0) != 0 &&
        m_connection
                ->exec(QStringLiteral("SELECT 1 FROM \"RecordCounts\" WHERE tablename = $1"),
                       {SqlValue::fromText(table.toUtf8())})
                .rowCount() > 0;
}

void ServerTableStore::readSchema(const QString &table) {
    // The catalog stores a length limit plus 4: varchar(20) has atttypmod 24 and yields 20, while
    // a column without a limit has -1 and yields 0. Positive attnum values leave out the system
    // columns, and dropped columns stay in pg_attribute until filtered. A missing table makes
    // to_regclass NULL, so no rows come back.
    const PgResult result = m_connection->exec(
        QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), t.typname, "
                       "(a.attidentity <> '')::int, CASE WHEN t.typname IN ('varchar', 'bpchar') "
                       "AND a.atttypmod > 4 THEN a.atttypmod - 4 ELSE 0 END "
                       "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                       "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 "
                       "AND NOT a.attisdropped ORDER BY a.attnum"),
        {SqlValue::fromText(m_table.toUtf8())});
    if (result.rowCount() == 0)
        throw EngineError(
            QStringLiteral("Table %1 not found in %2").arg(table, m_connection->location()));
    QVector<ColumnInfo> columns;
    int rowidColumn = -1;
    for (int row = 0; row < result.rowCount(); ++row) {
        ColumnInfo info;
        info.name = result.text(row, 0);
        if (info.name == rowVersionColumn) {
            // Kept for the posts; no field shows it.
            m_rowVersion = sqlIdentifier(info.name);
            continue;
        }
        info.declaredType = result.text(row, 1);
        const bool identity = result.integer(row, 3) != 0;
        // Only the first identity column becomes the record number; a later one gets the kind of
        // its type.
        info.kind = kindOf(result.text(row, 2), identity && rowidColumn < 0);
        // Counts the columns kept so far, not the rows read, because a skipped version column
        // shifts them: if RowVersion comes first and the identity column second, row is 1 but the
        // schema index is 0.
        if (info.kind == FieldKind::AutoIncrement)
            rowidColumn = int(columns.size());
        if (info.kind == FieldKind::Text)
            info.size = int(result.integer(row, 4));
        columns.append(info);
    }
    if (rowidColumn < 0)
        throw EngineError(QStringLiteral("Table %1 in %2 has no record number column")
                              .arg(table, m_connection->location()));
    m_schema = TableSchema::fromColumns(table, columns, rowidColumn);
    m_rowid = sqlIdentifier(columns[rowidColumn].name);
}

QString ServerTableStore::column(int index) const {
    return sqlIdentifier(m_schema.columns()[index].name);
}

QString ServerTableStore::location() const {
    return m_connection->location();
}

IndexInfo ServerTableStore::findIndex(const QString &name) const {
    // The first key column of each index, with its collation, and whether a second one is the
    // record number (which orders equal keys as the cursor does).
    const PgResult result = m_connection->execCached(
        QStringLiteral("SELECT i.relname, a.attname, coalesce(c.collname, ''), "
                       "x.indnkeyatts, (x.indpred IS NOT NULL OR x.indexprs IS NOT NULL)::int, "
                       "coalesce(b.attname, '') "
                       "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                       "LEFT JOIN pg_attribute a ON a.attrelid = x.indrelid "
                       "AND a.attnum = x.indkey[0] "
                       "LEFT JOIN pg_attribute b ON b.attrelid = x.indrelid "
                       "AND x.indnkeyatts > 1 AND b.attnum = x.indkey[1] "
                       "LEFT JOIN pg_collation c ON c.oid = x.indcollation[0] "
                       "WHERE x.indrelid = to_regclass($1) AND NOT x.indisprimary "
                       "AND lower(i.relname) = lower($2)"),
        {SqlValue::fromText(m_table.toUtf8()), SqlValue::fromText(name.toUtf8())});
    if (result.rowCount() == 0)
        throw EngineError(QStringLiteral("Index %1 not found on table %2 (%3)")
                              .arg(name, m_schema.table(), location()));
    const QString found = result.text(0, 0);
    const qint64 keys = result.integer(0, 3);
    // An index on a name and the record number passes; one on a name and a place has two keys but
    // no record number second, and is refused below.
    const bool onRowid = keys == 2 && sqlIdentifier(result.text(0, 5)) == m_rowid;
    // A NULL column name means the first key is an expression. A partial index is refused as well,
    // since it does not hold all the rows a cursor would have to visit.
    if (result.isNull(0, 1) || result.integer(0, 4) != 0 || (keys > 1 && !onRowid))
        throw EngineError(QStringLiteral("Index %1 of table %2 cannot be followed: only "
                                         "one-column indexes can")
                              .arg(found, m_schema.table()));
    // Returns the name as the catalog spells it, which can differ in case from the one asked for.
    return IndexInfo{found, result.text(0, 1), result.text(0, 2)};
}

std::unique_ptr<Keyset> ServerTableStore::keyset(const QString &indexName) {
    const QString select = QStringLiteral("SELECT %1 FROM %2 ").arg(m_selectList, m_table);
    // The counter answers at once where counting would read the whole table.
    const QString count =
        m_hasCounter ? QStringLiteral("SELECT records FROM \"RecordCounts\" WHERE tablename = %1")
                           .arg(sqlString(m_schema.table()))
                     : QStringLiteral("SELECT count(*) FROM %1").arg(m_table);
    if (indexName.isEmpty())
        return std::make_unique<ServerKeyset>(*m_connection, select, count, m_table, m_rowid,
                                              std::nullopt, QString(), -1);
    IndexInfo index = findIndex(indexName);
    const int columnIndex = m_schema.columnIndex(index.column);
    const int keyPosition = m_rowPositions.at(columnIndex);
    const FieldKind kind = m_schema.columns()[columnIndex].kind;
    // A picture has position -1, so a fetched row carries no key to step from. A logical column is
    // selected as ::int while its index holds booleans.
    if (keyPosition < 0 || kind == FieldKind::Logical)
        throw EngineError(QStringLiteral("Index %1 of table %2 cannot be followed: it is on a "
                                         "picture or logical column")
                              .arg(index.name, m_schema.table()));
    QString key = sqlIdentifier(index.column);
    const bool textual = kind == FieldKind::Text || kind == FieldKind::Memo;
    if (textual) {
        // Steps compare keys byte by byte, which only the "C" collation sorts by.
        if (index.collation != QLatin1String("C") && index.collation != QLatin1String("POSIX"))
            throw EngineError(QStringLiteral("Index %1 of table %2 must sort in byte order "
                                             "(COLLATE \"C\")")
                                  .arg(index.name, m_schema.table()));
        // Naming the collation in the key makes the server sort by bytes even where the column's
        // default collation differs.
        key += QStringLiteral(" COLLATE \"C\"");
    }
    // The server's collation name has been checked by now. The keyset gets BINARY for text keys
    // and an empty name for the others.
    index.collation = textual ? QStringLiteral("BINARY") : QString();
    return std::make_unique<ServerKeyset>(*m_connection, select, count, m_table, m_rowid, index,
                                          key, keyPosition);
}

// Serves the pictures that the shared select list leaves out. A record that no longer exists gives
// a default SqlValue, not an error.
SqlValue ServerTableStore::readColumn(qint64 record, int index) {
    const PgResult result = m_connection->execCached(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1").arg(column(index), m_table, m_rowid),
        {SqlValue::fromInteger(record)});
    return result.rowCount() > 0 ? result.value(0, 0) : SqlValue();
}

TableStore::Written ServerTableStore::insert(const QVector<int> &columns,
                                             const QVector<SqlValue> &values,
                                             const std::vector<PendingThumbnail> &thumbnails) {
    // Used when no column is set, since PostgreSQL does not accept empty parentheses for the
    // column list and the values.
    QString sql =
        QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(m_table, m_selectList);
    if (!columns.isEmpty()) {
        QStringList names;
        QStringList marks;
        // Names and marks grow together, so values must be in the order of columns: two columns
        // give ("name", "place") VALUES ($1, $2).
        for (int i = 0; i < columns.size(); ++i) {
            names.append(column(columns[i]));
            marks.append(QStringLiteral("$%1").arg(i + 1));
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                  .arg(m_table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                       m_selectList);
    }
    // A lone statement commits by itself: a transaction only when thumbnails go with it.
    std::optional<PgConnection::Transaction> transaction;
    if (!thumbnails.empty())
        transaction.emplace(*m_connection);
    // RETURNING brings back the new record number and the defaults the server filled in, so no
    // second query is needed.
    const Row row = firstRow(m_connection->execCached(sql, values));
    const qint64 record = row.at(0).integer;
    // Runs before the commit: if storing a thumbnail throws, the commit is not reached and the new
    // record is not kept without it.
    storeThumbnails(record, thumbnails);
    if (transaction)
        transaction->commit();
    return Written{record, row};
}

TableStore::Written ServerTableStore::update(const Row &read, const QVector<int> &columns,
                                             const QVector<SqlValue> &values,
                                             const std::vector<PendingThumbnail> &thumbnails,
                                             PostMode mode) {
    const qint64 record = read.at(0).integer;
    QStringList assignments;
    // The marks follow the order of values. With two columns the assignments use $1 and $2, the
    // record number becomes $3 and a checked row version $4.
    for (int i = 0; i < columns.size(); ++i)
        assignments.append(QStringLiteral("%1 = $%2").arg(column(columns[i])).arg(i + 1));
    QVector<SqlValue> parameters = values;
    parameters.append(SqlValue::fromInteger(record));
    QString where = QStringLiteral("%1 = $%2").arg(m_rowid).arg(parameters.size());
    if (!m_rowVersion.isEmpty()) {
        // Raised whether or not this post checks the version, so an unchecked post is still
        // noticed by someone who read the record earlier and checks.
        assignments.append(QStringLiteral("%1 = %1 + 1").arg(m_rowVersion));
        // The server rechecks the condition on the newest version when another post commits
        // first, so of two posts over one read exactly one lands.
        if (mode == PostMode::CheckVersion) {
            parameters.append(read.at(m_rowVersionPosition));
            where += QStringLiteral(" AND %1 = $%2").arg(m_rowVersion).arg(parameters.size());
        }
    } else if (columns.isEmpty()) {
        // With no columns and no version the SET list would be empty, which is not valid SQL, so
        // the record number is assigned to itself.
        assignments.append(QStringLiteral("%1 = %1").arg(m_rowid));
    }
    std::optional<PgConnection::Transaction> transaction;
    if (!thumbnails.empty())
        transaction.emplace(*m_connection);
    const PgResult result = m_connection->execCached(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
            .arg(m_table, assignments.join(QStringLiteral(", ")), where, m_selectList),
        parameters);
    // No row matched, either because the version moved on or because the record is gone. If the
    // read had version 3 and another post made it 4, the condition fails though the record exists,
    // and RecordChangedError is thrown. The second query tells the two cases apart.
    if (result.rowCount() != 1) {
        const bool exists =
            m_connection
                ->execCached(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = $1").arg(m_table, m_rowid),
                             {SqlValue::fromInteger(record)})
                .rowCount() > 0;
        if (exists)
            throw RecordChangedError(
                QStringLiteral("Record %1 was changed by another user").arg(record));
        throw RecordDeletedError(
            QStringLiteral("Record %1 was deleted by another user").arg(record));
    }
    // Comes after the check above, so a refused post leaves the kept thumbnails alone.
    storeThumbnails(record, thumbnails);
    if (transaction)
        transaction->commit();
    // The returned row carries the raised version, so a next post based on it passes the check
    // unless someone else has written in between.
    return Written{record, firstRow(result)};
}

// Opens no transaction itself; insert() and update() hold one whenever the list is not empty.
void ServerTableStore::storeThumbnails(qint64 record,
                                       const std::vector<PendingThumbnail> &thumbnails) {
    for (const PendingThumbnail &thumbnail : thumbnails)
        keepThumbnail(record, thumbnail.column, thumbnail.stored, thumbnail.jpeg);
}

// Does not look at the row version, and a record already gone matches no row and passes silently.
void ServerTableStore::remove(qint64 record) {
    // The record's thumbnails go with it (the foreign key cascades).
    m_connection->execCached(QStringLiteral("DELETE FROM %1 WHERE %2 = $1").arg(m_table, m_rowid),
                             {SqlValue::fromInteger(record)});
}

void ServerTableStore::removeAll() {
    // A single statement, so where the counting triggers exist they run once: records falls by the
    // number of rows deleted and changes rises by 1.
    m_connection->exec(QStringLiteral("DELETE FROM %1").arg(m_table));
}

std::optional<Thumbnails::Entry> ServerTableStore::findThumbnail(qint64 record,
                                                                 const QString &column) {
    const PgResult result = m_connection->execCached(
        QStringLiteral("SELECT jpeg, fingerprint FROM \"Thumbnails\" "
                       "WHERE record = $1 AND lower(field) = lower($2)"),
        {SqlValue::fromInteger(record), SqlValue::fromText(column.toUtf8())});
    if (result.rowCount() == 0)
        return std::nullopt;
    // A NULL jpeg comes out of bytes() as an empty array. An entry with an empty jpeg therefore
    // differs from no entry at all.
    return Thumbnails::Entry{result.bytes(0, 0), result.bytes(0, 1)};
}

void ServerTableStore::keepThumbnail(qint64 record, const QString &column, const QByteArray &stored,
                                     const QByteArray &jpeg) {
    const SqlValue recordValue = SqlValue::fromInteger(record);
    const SqlValue field = SqlValue::fromText(column.toUtf8());
    // The field is matched without regard to case here, but the conflict rule below compares it
    // exactly. Without this delete, "Photo" and "photo" could leave two rows for one picture.
    m_connection->execCached(QStringLiteral("DELETE FROM \"Thumbnails\" "
                                            "WHERE record = $1 AND lower(field) = lower($2)"),
                             {recordValue, field});
    // An empty picture has no thumbnail to keep, so the delete above is all that is done.
    if (stored.isEmpty())
        return;
    // The conflict rule still matters after the delete, as another session may insert the same
    // record and field in between. The fingerprint is taken from the stored picture, not from the
    // jpeg, so it is there even when the jpeg is NULL.
    m_connection->execCached(
        QStringLiteral("INSERT INTO \"Thumbnails\" (record, field, jpeg, fingerprint) "
                       "VALUES ($1, $2, $3, $4) ON CONFLICT (record, field) DO UPDATE "
                       "SET jpeg = excluded.jpeg, fingerprint = excluded.fingerprint"),
        {recordValue, field, jpeg.isEmpty() ? SqlValue::null() : SqlValue::fromBlob(jpeg),
         SqlValue::fromBlob(pictureFingerprint(stored))});
}

quint64 ServerTableStore::dataVersion() {
    // Without a counter nothing tells of another user's change: every look counts again.
    if (!m_hasCounter)
        return ++m_uncounted;
    // The triggers raise changes on insert, delete and truncate; an update alone leaves this
    // number as it was.
    const PgResult result = m_connection->execCached(
        QStringLiteral("SELECT changes FROM \"RecordCounts\" WHERE tablename = $1"),
        {SqlValue::fromText(m_schema.table().toUtf8())});
    return result.rowCount() > 0 ? quint64(result.integer(0, 0)) : 0;
}

} // namespace florasta::engine::pg
