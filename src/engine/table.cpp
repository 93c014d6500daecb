#include "table.h"

#include "connection.h"
#include "databasefile.h"
#include "datalink.h"
#include "engineerror.h"
#include "statement.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace florasta::engine {

namespace {

// The columns any index of `table` covers.
QStringList indexedColumns(Connection &connection, const QString &table) {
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

} // namespace

Table::Table(Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session) {}

Table::~Table() {
    for (DataLink *link : std::as_const(m_links))
        link->m_table = nullptr;
}

void Table::setDatabaseName(const QString &name) {
    if (isActive())
        throw failure(QStringLiteral("The database cannot be changed while the table is open"));
    m_databaseName = name;
}

void Table::setTableName(const QString &name) {
    if (isActive())
        throw failure(QStringLiteral("The table name cannot be changed while the table is open"));
    m_tableName = name;
}

QString Table::tableFilePath() const {
    if (m_tableName.isEmpty())
        throw EngineError(QStringLiteral("No table name is set"));
    if (QFileInfo(m_tableName).isAbsolute())
        return findTableFile(QString(), m_tableName);
    return findTableFile(m_session.databaseDirectory(m_databaseName), m_tableName);
}

EngineError Table::failure(const QString &what) const {
    const QString where = m_filePath.isEmpty() ? m_tableName : m_filePath;
    return EngineError(QStringLiteral("%1 (table %2)").arg(what, where));
}

void Table::checkActive() const {
    if (!isActive())
        throw failure(QStringLiteral("The table is not open"));
}

std::unique_ptr<Keyset> Table::makeKeyset(const QString &indexName) const {
    std::optional<IndexInfo> index;
    int keyPosition = -1;
    if (!indexName.isEmpty()) {
        index = m_schema->index(*m_connection, indexName);
        keyPosition = m_rowPosition.at(m_schema->columnIndex(index->column));
        if (keyPosition < 0)
            throw failure(QStringLiteral("Index %1 is on a graphic column").arg(index->name));
    }
    return std::make_unique<Keyset>(*m_connection, *m_schema, index, m_selectList, keyPosition);
}

void Table::open() {
    if (isActive())
        return;
    const QString filePath = tableFilePath();
    checkTableFile(filePath);
    // A table that fails to open is left as closed as it was, holding nothing of the file.
    auto leftClosed = qScopeGuard([this] {
        m_state = State::Inactive;
        m_keyset.reset();
        m_fields.clear();
        m_schema.reset();
        m_connection.reset();
        m_current.reset();
    });
    m_filePath = filePath;
    m_connection = m_session.connection(filePath);
    m_schema = TableSchema::read(*m_connection, QFileInfo(filePath).completeBaseName());
    // Navigation reads every column but the pictures, which wait until a control asks.
    // Neither does it read a column stored after a picture, unless an index needs it:
    // SQLite reaches such a column only by walking the picture's overflow pages, which
    // would make a step onto a record with large pictures cost as much as reading them.
    const QStringList indexed = indexedColumns(*m_connection, m_schema->table());
    QStringList select{m_schema->rowidExpression()};
    m_rowPosition.clear();
    m_fields.clear();
    const QVector<ColumnInfo> &columns = m_schema->columns();
    bool afterGraphic = false;
    for (int i = 0; i < columns.size(); ++i) {
        const bool graphic = columns[i].kind == FieldKind::Graphic;
        afterGraphic = afterGraphic || graphic;
        const bool onDemand =
            graphic || (afterGraphic && !indexed.contains(columns[i].name, Qt::CaseInsensitive));
        m_rowPosition.append(onDemand ? -1 : int(select.size()));
        if (!onDemand)
            select.append(sqlIdentifier(columns[i].name));
        m_fields.push_back(std::unique_ptr<Field>(new Field(this, i, columns[i])));
    }
    m_selectList = select.join(QStringLiteral(", "));
    m_keyset = makeKeyset(m_indexName);
    m_state = State::Browse;
    m_modified = false;
    m_knownCount = -1;
    setCurrent(m_keyset->first());
    leftClosed.dismiss();
    m_bof = true;
    m_eof = !m_current;
    notifyActive();
}

void Table::close() {
    if (!isActive())
        return;
    m_state = State::Inactive;
    m_current.reset();
    m_beforeInsert.reset();
    m_modified = false;
    m_bof = m_eof = true;
    notifyActive();
    m_keyset.reset();
    m_fields.clear();
    m_buffer.clear();
    m_schema.reset();
    m_connection.reset();
}

Field *Table::findField(const QString &name) const {
    for (const auto &field : m_fields) {
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

Field *Table::fieldByName(const QString &name) const {
    if (Field *field = findField(name))
        return field;
    throw failure(QStringLiteral("Field %1 not found").arg(name));
}

QStringList Table::fieldNames() const {
    QStringList names;
    for (const auto &field : m_fields)
        names.append(field->name());
    return names;
}

qint64 Table::recordNumber() const {
    return m_current && m_state != State::Insert ? m_current->at(0).integer : -1;
}

void Table::clearBuffer() {
    const int count = int(m_fields.size());
    m_buffer = QVector<SqlValue>(count);
    m_loaded = QVector<bool>(count, true);
    m_changed = QVector<bool>(count, false);
    m_thumbnailsMade.clear();
    m_modified = false;
}

void Table::setCurrent(const std::optional<Row> &row) {
    m_current = row;
    m_knownIndex = -1;
    clearBuffer();
    if (!row)
        return;
    for (int i = 0; i < m_buffer.size(); ++i) {
        if (m_rowPosition[i] >= 0)
            m_buffer[i] = row->at(m_rowPosition[i]);
        else
            m_loaded[i] = false;
    }
}

const SqlValue &Table::recordValue(int column) {
    checkActive();
    if (!m_loaded[column]) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                                .arg(sqlIdentifier(m_schema->columns()[column].name),
                                     sqlIdentifier(m_schema->table()), m_schema->rowidExpression());
        Statement &statement = m_connection->cached(sql);
        Statement::Use use(statement);
        statement.bindInt64(1, m_current->at(0).integer);
        m_buffer[column] = statement.step() ? statement.value(0) : SqlValue();
        m_loaded[column] = true;
    }
    return m_buffer[column];
}

void Table::setRecordValue(int column, const SqlValue &value) {
    checkActive();
    Field *target = m_fields[column].get();
    if (!isEditing())
        throw failure(QStringLiteral("Field %1 cannot be changed: the table is not in edit "
                                     "or insert state")
                          .arg(target->name()));
    if (target->isReadOnly())
        throw failure(QStringLiteral("Field %1 cannot be modified").arg(target->name()));
    m_buffer[column] = value;
    m_loaded[column] = true;
    m_changed[column] = true;
    m_thumbnailsMade.remove(column);
    m_modified = true;
    notifyRecord(target);
}

void Table::setThumbnailMade(int column, const QByteArray &jpeg) {
    m_thumbnailsMade.insert(column, jpeg);
}

void Table::addLink(DataLink *link) {
    if (!m_links.contains(link))
        m_links.append(link);
}

void Table::removeLink(DataLink *link) {
    m_links.removeAll(link);
}

template <typename F> void Table::forEachLink(F &&call) {
    // A link may leave the table while it hears of a change.
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        if (m_links.contains(link))
            call(link);
    }
}

void Table::notifyActive() {
    forEachLink([](DataLink *link) { link->activeChanged(); });
}

void Table::notifyRecord(Field *field) {
    forEachLink([field](DataLink *link) { link->recordChanged(field); });
}

void Table::setState(State state) {
    if (state == m_state)
        return;
    m_state = state;
    forEachLink([](DataLink *link) { link->stateChanged(); });
}

void Table::updateRecord() {
    forEachLink([](DataLink *link) { link->updateData(); });
}

} // namespace florasta::engine
