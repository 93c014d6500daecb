/*
 * Reads and writes one SQLite table through a shared connection. The constructor reads the schema
 * and fixes a select list with the rowid expression first; keyset() hands that list on for
 * navigation, and update() relies on the rowid being the first value of a row. Columns left out of
 * the list are fetched singly by readColumn(). The methods that change records do so in a
 * transaction that also covers the record's thumbnails, so a table and its thumbnails change
 * together.
 */
#include "sqlitetablestore.h"

#include "connection.h"
#include "statement.h"

namespace florasta::engine {

namespace {

// The columns any index of `table` covers.
QStringList indexedColumns(Connection &connection, const QString &table) {
    // The table name is bound as a value here, so it needs no identifier quoting. SQLite reports a
    // null name for an index entry that is an expression or the rowid; those match no column and
    // are dropped.
    Statement statement(
        connection, QStringLiteral("SELECT DISTINCT info.name FROM pragma_index_list(?1) AS list, "
                                   "pragma_index_info(list.name) AS info "
                                   "WHERE info.name IS NOT NULL"));
    statement.bind(1, SqlValue::fromText(table.toUtf8()));
    QStringList columns;
    while (statement.step())
        columns.append(QString::fromUtf8(statement.value(0).bytes));
    return columns;
}

// After emptying: the file shrinks to what it holds. The records are gone whatever happens
// here; a file that cannot shrink now (another program reading it) keeps its free pages until
// the next emptying.
void giveBackFreeRoom(Connection &connection) {
    try {
        // SQLite refuses VACUUM inside a transaction, so this must run after the delete has been
        // committed.
        connection.exec(QStringLiteral("VACUUM"));
    } catch (const EngineError &) {
    }
}

} // namespace

SqliteTableStore::SqliteTableStore(std::shared_ptr<Connection> connection, const QString &table)
    : m_connection(std::move(connection)) {
    // The schema is read through the member, because the parameter of nearly the same name has
    // already been moved from.
    m_schema = TableSchema::read(*m_connection, table);
    // Navigation reads every column but the pictures, which wait until a control asks.
    // Neither does it read a column stored after a picture, unless an index needs it:
    // SQLite reaches such a column only by walking the picture's overflow pages, which
    // would make a step onto a record with large pictures cost as much as reading them.
    const QStringList indexed = indexedColumns(*m_connection, m_schema.table());
    // The rowid expression takes position 0, so the first table column that is selected gets
    // position 1.
    QStringList select{m_schema.rowidExpression()};
    const QVector<ColumnInfo> &columns = m_schema.columns();
    bool afterGraphic = false;
    for (int i = 0; i < columns.size(); ++i) {
        const bool graphic = columns[i].kind == FieldKind::Graphic;
        afterGraphic = afterGraphic || graphic;
        const bool onDemand =
            graphic || (afterGraphic && !indexed.contains(columns[i].name, Qt::CaseInsensitive));
        // The position is the size of the list before the column is appended; -1 marks a column to
        // be read on demand. For a plain column, a picture, an unindexed column and an indexed
        // one, in that order, the positions are 1, -1, -1 and 2.
        m_rowPositions.append(onDemand ? -1 : int(select.size()));
        if (!onDemand)
            select.append(sqlIdentifier(columns[i].name));
    }
    m_selectList = select.join(QStringLiteral(", "));
}

QString SqliteTableStore::location() const {
    return m_connection->location();
}

std::unique_ptr<Keyset> SqliteTableStore::keyset(const QString &indexName) {
    std::optional<IndexInfo> index;
    int keyPosition = -1;
    if (!indexName.isEmpty()) {
        index = m_schema.index(*m_connection, indexName);
        // A keyset needs its key among the selected values. The constructor keeps indexed columns
        // in the select list even when they are stored after a picture, so that their position can
        // be found here.
        keyPosition = m_rowPositions.at(m_schema.columnIndex(index->column));
        if (keyPosition < 0)
            throw EngineError(QStringLiteral("Index %1 is on a graphic column (%2)")
                                  .arg(index->name, location()));
    }
    return std::make_unique<SqliteKeyset>(*m_connection, m_schema, index, m_selectList,
                                          keyPosition);
}

SqlValue SqliteTableStore::readColumn(qint64 record, int column) {
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                            .arg(sqlIdentifier(m_schema.columns()[column].name),
                                 sqlIdentifier(m_schema.table()), m_schema.rowidExpression());
    // The record is bound rather than written into the text, so reading the same column of another
    // record asks for the same cached statement.
    Statement &statement = m_connection->cached(sql);
    Statement::Use use(statement);
    statement.bindInt64(1, record);
    // A record that no longer exists yields a default SqlValue, not an error.
    return statement.step() ? statement.value(0) : SqlValue();
}

TableStore::Written SqliteTableStore::insert(const QVector<int> &columns,
                                             const QVector<SqlValue> &values,
                                             const std::vector<PendingThumbnail> &thumbnails) {
    const QString table = sqlIdentifier(m_schema.table());
    // A column list cannot be empty in SQLite's INSERT, so a record posted without values uses
    // DEFAULT VALUES. With two columns the text below ends in VALUES (?1, ?2), and the values must
    // come in the order of the columns.
    QString sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    if (!columns.isEmpty()) {
        QStringList names;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) {
            names.append(sqlIdentifier(m_schema.columns()[columns[i]].name));
            marks.append(QStringLiteral("?%1").arg(i + 1));
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    Connection::Transaction transaction(*m_connection);
    qint64 record = -1;
    {
        Statement &insert = m_connection->cached(sql);
        Statement::Use use(insert);
        for (int i = 0; i < values.size(); ++i)
            insert.bind(i + 1, values[i]);
        insert.step();
        // The rowid is taken before any thumbnail is stored, since a further insert on this
        // connection could replace the last rowid. The block also ends the use of the cached
        // statement before other statements run.
        record = m_connection->lastInsertRowid();
    }
    storeThumbnails(record, thumbnails);
    // Reached only when both the record and its thumbnails were written; an exception from either
    // leaves the transaction uncommitted.
    transaction.commit();
    return Written{record, std::nullopt};
}

TableStore::Written SqliteTableStore::update(const Row &read, const QVector<int> &columns,
                                             const QVector<SqlValue> &values,
                                             const std::vector<PendingThumbnail> &thumbnails,
                                             PostMode) {
    // One connection per file serves the whole program, and the file is locked while it is
    // written: there is no other writer whose version a post could overwrite.
    const qint64 record = read.at(0).integer;
    Connection::Transaction transaction(*m_connection);
    // With no changed columns there is nothing to set, and the post consists of its thumbnails
    // alone.
    if (!columns.isEmpty()) {
        QStringList assignments;
        for (int i = 0; i < columns.size(); ++i)
            assignments.append(QStringLiteral("%1 = ?%2")
                                   .arg(sqlIdentifier(m_schema.columns()[columns[i]].name))
                                   .arg(i + 1));
        // The values take the parameters from ?1 on and the record takes the one after them: with
        // two columns they are ?1 and ?2, and the record is ?3.
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                .arg(sqlIdentifier(m_schema.table()), assignments.join(QStringLiteral(", ")),
                     m_schema.rowidExpression())
                .arg(columns.size() + 1);
        Statement &update = m_connection->cached(sql);
        Statement::Use use(update);
        for (int i = 0; i < values.size(); ++i)
            update.bind(i + 1, values[i]);
        update.bindInt64(int(values.size()) + 1, record);
        update.step();
        // The count must be read right after the update, before storing thumbnails can change it.
        // Zero means that no row has this rowid any more; throwing here skips both the thumbnails
        // and the commit.
        if (m_connection->changes() != 1)
            throw RecordDeletedError(QStringLiteral("Record %1 no longer exists").arg(record));
    }
    storeThumbnails(record, thumbnails);
    transaction.commit();
    return Written{record, std::nullopt};
}

void SqliteTableStore::storeThumbnails(qint64 record,
                                       const std::vector<PendingThumbnail> &pending) {
    // Posts without pictures return before a Thumbnails object is made.
    if (pending.empty())
        return;
    Thumbnails thumbnails(*m_connection);
    for (const PendingThumbnail &thumbnail : pending)
        thumbnails.store(record, thumbnail.column, thumbnail.stored, thumbnail.jpeg);
}

// Shared by remove() and removeAll(). A record of -1 stands for the whole table: the statement
// then has no parameter to bind, and all thumbnails are removed instead of one record's.
void SqliteTableStore::executeDelete(const QString &sql, qint64 record) {
    Connection::Transaction transaction(*m_connection);
    Statement statement(*m_connection, sql);
    if (record >= 0)
        statement.bindInt64(1, record);
    statement.step();
    // A record's thumbnails go with it.
    Thumbnails thumbnails(*m_connection);
    if (record >= 0)
        thumbnails.removeRecord(record);
    else
        thumbnails.removeAll();
    transaction.commit();
}

void SqliteTableStore::remove(qint64 record) {
    executeDelete(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                      .arg(sqlIdentifier(m_schema.table()), m_schema.rowidExpression()),
                  record);
}

void SqliteTableStore::removeAll() {
    executeDelete(QStringLiteral("DELETE FROM %1").arg(sqlIdentifier(m_schema.table())), -1);
    // executeDelete() has committed and ended its transaction by now, as the shrinking requires.
    giveBackFreeRoom(*m_connection);
}

std::optional<Thumbnails::Entry> SqliteTableStore::findThumbnail(qint64 record,
                                                                 const QString &column) {
    return Thumbnails(*m_connection).find(record, column);
}

void SqliteTableStore::keepThumbnail(qint64 record, const QString &column, const QByteArray &stored,
                                     const QByteArray &jpeg) {
    // This thumbnail is stored apart from any post, so it needs a transaction of its own; insert()
    // and update() store theirs inside the one they already hold.
    Connection::Transaction transaction(*m_connection);
    Thumbnails(*m_connection).store(record, column, stored, jpeg);
    transaction.commit();
}

quint64 SqliteTableStore::dataVersion() {
    return m_connection->dataVersion();
}

} // namespace florasta::engine
