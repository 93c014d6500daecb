/*
 * Opens and closes a table and holds its current record, whether the data lies in a local file or
 * on a server. Opening picks a store, builds the fields from its schema and takes a keyset from it
 * that supplies rows in index order. The current row is kept as stored, beside a per-column buffer
 * that takes the edits, with flags for what is loaded and what is changed. Fields and links read
 * and write through that buffer, and links are told of each change of record, state or activity.
 */
#include "table.h"

#include "databasefile.h"
#include "datalink.h"
#include "engineerror.h"
#include "server/servertablestore.h"
#include "sqlitetablestore.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace florasta::engine {

Table::Table(Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session) {}

// Links are not owned and may outlive the table, so their pointers back to it are cleared.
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
    // An absolute table name stands on its own, and the database name is not looked at.
    if (QFileInfo(m_tableName).isAbsolute())
        return findTableFile(QString(), m_tableName);
    return findTableFile(m_session.databaseDirectory(m_databaseName), m_tableName);
}

// Names the file or server location once a store has been opened, and before that the table name
// as it was set.
EngineError Table::failure(const QString &what) const {
    const QString where = m_filePath.isEmpty() ? m_tableName : m_filePath;
    return EngineError(QStringLiteral("%1 (table %2)").arg(what, where));
}

void Table::checkActive() const {
    if (!isActive())
        throw failure(QStringLiteral("The table is not open"));
}

std::unique_ptr<Keyset> Table::makeKeyset(const QString &indexName) const {
    return m_store->keyset(indexName);
}

bool Table::isOnServer() const {
    return m_session.isServerDatabase(m_databaseName);
}

// Leaves m_store alone, so that emptyTable can use a store of its own on a closed table. Both
// kinds of store take the table name without its last suffix: "Floratab.db" gives "Floratab".
std::unique_ptr<TableStore> Table::openStore() {
    if (isOnServer()) {
        if (m_tableName.isEmpty())
            throw EngineError(QStringLiteral("No table name is set"));
        auto store = std::make_unique<pg::ServerTableStore>(
            m_session.serverConnection(m_databaseName), QFileInfo(m_tableName).completeBaseName());
        m_filePath = store->location();
        return store;
    }
    const QString filePath = tableFilePath();
    // Checked before m_filePath and the connection are touched, so a bad file raises with neither
    // changed.
    checkTableFile(filePath);
    m_filePath = filePath;
    return std::make_unique<SqliteTableStore>(m_session.connection(filePath),
                                              QFileInfo(filePath).completeBaseName());
}

void Table::open() {
    if (isActive())
        return;
    // A table that fails to open is left as closed as it was, holding nothing of the store.
    auto leftClosed = qScopeGuard([this] {
        m_state = State::Inactive;
        m_keyset.reset();
        m_fields.clear();
        m_store.reset();
        m_current.reset();
    });
    m_store = openStore();
    m_rowPosition = m_store->rowPositions();
    m_fields.clear();
    const QVector<ColumnInfo> &columns = m_store->schema().columns();
    for (int i = 0; i < columns.size(); ++i)
        m_fields.push_back(std::unique_ptr<Field>(new Field(this, i, columns[i])));
    // An index name set while the table was closed is first looked up here; a failure runs the
    // guard above.
    m_keyset = makeKeyset(m_indexName);
    m_state = State::Browse;
    m_modified = false;
    m_knownCount = -1;
    setCurrent(m_keyset->first());
    // Dismissed before the links are told, so an exception from a link leaves the table open.
    leftClosed.dismiss();
    m_bof = true;
    m_eof = !m_current;
    notifyActive();
}

void Table::close() {
    if (!isActive())
        return;
    // The state changes first, so links already see a closed table when notified; the fields and
    // the store are freed only afterwards, while no link is being called.
    m_state = State::Inactive;
    m_current.reset();
    m_beforeInsert.reset();
    m_modified = false;
    m_bof = m_eof = true;
    notifyActive();
    m_keyset.reset();
    m_fields.clear();
    m_buffer.clear();
    m_store.reset();
}

// The field belongs to the table, and the pointer dies when the table closes.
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

// Position 0 of a keyset row holds the record number, which other methods here rely on as well.
qint64 Table::recordNumber() const {
    return m_current && m_state != State::Insert ? m_current->at(0).integer : -1;
}

void Table::clearBuffer() {
    const int count = int(m_fields.size());
    m_buffer = QVector<SqlValue>(count);
    // Columns count as loaded, so a new record reads as NULL; otherwise recordValue would look for
    // a stored row that does not exist.
    m_loaded = QVector<bool>(count, true);
    m_changed = QVector<bool>(count, false);
    m_thumbnailsMade.clear();
    m_modified = false;
}

// Replaces the record and drops the edits and the remembered place, but leaves m_bof, m_eof, the
// state and the notifications to the caller. `row` may be m_current itself, as in cancel. With row
// positions 0, 1, -1 the first two columns are filled now and the third waits for recordValue.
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
    // The value is read once and then kept. If the read raises, the flag stays false and the next
    // call tries again. The returned reference lasts only until the buffer is replaced.
    if (!m_loaded[column]) {
        m_buffer[column] = m_store->readColumn(m_current->at(0).integer, column);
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
    // Marked as loaded so that a later read does not put the stored value over the new one.
    m_loaded[column] = true;
    m_changed[column] = true;
    // A thumbnail made for the previous picture no longer fits. This also means setThumbnailMade
    // has to be called after the value is set.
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
    // Walks the copy but asks the live list before each call, so a link removed by an earlier one
    // is skipped. Links added meanwhile are not called in this round.
    for (DataLink *link : links) {
        if (m_links.contains(link))
            call(link);
    }
}

void Table::notifyActive() {
    forEachLink([](DataLink *link) { link->activeChanged(); });
}

// A null field stands for the whole record, as after a move.
void Table::notifyRecord(Field *field) {
    forEachLink([field](DataLink *link) { link->recordChanged(field); });
}

// Links hear only of real changes. Opening and closing assign m_state directly and send
// activeChanged instead.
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
