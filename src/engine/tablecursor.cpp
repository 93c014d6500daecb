// The moves and edits of a table cursor; table.cpp opens, closes and holds the record.
#include "engineerror.h"
#include "table.h"

#include <QFileInfo>

namespace florasta::engine {

// Moves the cursor through the index order and carries records through edit, insert, post, cancel
// and delete. Moves, searches and refreshes first end a pending edit, which may post it and so may
// raise before anything has moved. A change of record then follows one order: the new row is set,
// the end flags and the state are brought into line, and the links are told last. The place in the
// index and the record count are remembered beside this and counted again once the store's data
// version changes.
void Table::checkBrowseMode() {
    checkActive();
    if (!isEditing())
        return;
    // Must come before the test: text still waiting in a control sets m_modified only when it is
    // written.
    updateRecord();
    if (m_modified)
        writeRecord();
    else
        cancel();
}

void Table::first() {
    checkBrowseMode();
    setCurrent(m_keyset->first());
    stepKnownPlace(0);
    m_bof = true;
    m_eof = !m_current;
    notifyRecord();
}

void Table::last() {
    checkBrowseMode();
    setCurrent(m_keyset->last());
    // With 10 records known the last one has place 9; with no known count the place stays unknown
    // until recordIndex counts it.
    stepKnownPlace(m_knownCount >= 0 ? std::optional<qint64>(m_knownCount - 1) : std::nullopt);
    m_eof = true;
    m_bof = !m_current;
    notifyRecord();
}

void Table::next() {
    checkBrowseMode();
    if (!m_current)
        return;
    if (auto row = m_keyset->next(m_keyset->positionOf(*m_current))) {
        // Saved first, because setCurrent forgets the place.
        const qint64 was = m_knownIndex;
        setCurrent(row);
        stepKnownPlace(was >= 0 ? std::optional<qint64>(was + 1) : std::nullopt);
        m_bof = m_eof = false;
        notifyRecord();
    } else {
        // Past the end the last record stays current; only the flag changes, and the links are not
        // told.
        m_eof = true;
    }
}

void Table::prior() {
    checkBrowseMode();
    if (!m_current)
        return;
    if (auto row = m_keyset->prior(m_keyset->positionOf(*m_current))) {
        const qint64 was = m_knownIndex;
        setCurrent(row);
        // A row found before place 0 means the remembered place was out of date, so it is dropped
        // rather than made negative.
        stepKnownPlace(was > 0 ? std::optional<qint64>(was - 1) : std::nullopt);
        m_bof = m_eof = false;
        notifyRecord();
    } else {
        m_bof = true;
    }
}

// Has to run before a remembered number is used, as recordIndex and recordCount do.
void Table::forgetPlaceIfFileChanged() {
    const quint64 version = m_store->dataVersion();
    if (version == m_placeVersion)
        return;
    m_placeVersion = version;
    m_knownIndex = -1;
    m_knownCount = -1;
}

// After a move whose new place follows from the old one without counting.
void Table::stepKnownPlace(const std::optional<qint64> &index) {
    // Also drops the -1 that last() computes from a known count of 0.
    if (m_current && index && *index >= 0)
        m_knownIndex = *index;
}

qint64 Table::recordIndex() {
    checkActive();
    if (recordNumber() < 0)
        return -1;
    forgetPlaceIfFileChanged();
    // The number of rows ahead is the zero-based place itself: three rows before give 3.
    if (m_knownIndex < 0)
        m_knownIndex = m_keyset->rowsBefore(m_keyset->positionOf(*m_current));
    return m_knownIndex;
}

qint64 Table::recordCount() {
    checkActive();
    forgetPlaceIfFileChanged();
    if (m_knownCount < 0)
        m_knownCount = m_keyset->rowCount();
    return m_knownCount;
}

void Table::edit() {
    checkActive();
    if (isEditing())
        return;
    if (!m_current) {
        insert();
        return;
    }
    // Edit what is stored now, not what was read when the cursor arrived.
    const auto row = m_keyset->byRowid(m_current->at(0).integer);
    if (!row)
        throw RecordDeletedError(
            failure(QStringLiteral("Record %1 no longer exists").arg(m_current->at(0).integer))
                .message());
    // Compared before setCurrent overwrites the old row; links are told of the record only if it
    // differs.
    const bool changed = *row != *m_current;
    setCurrent(row);
    setState(State::Edit);
    if (changed)
        notifyRecord();
}

void Table::insert() {
    checkBrowseMode();
    // Kept so that cancel can return to it. The end flags are not touched, so they fit again after
    // a cancel.
    m_beforeInsert = m_current;
    m_current.reset();
    clearBuffer();
    setState(State::Insert);
    notifyRecord();
}

void Table::post(PostMode mode) {
    checkActive();
    if (!isEditing())
        return;
    updateRecord();
    writeRecord(mode);
}

void Table::writeRecord(PostMode mode) {
    QVector<int> columns;
    QVector<SqlValue> values;
    // Only columns set since the record was loaded are passed on: with just column 2 changed, the
    // store gets {2} and its value.
    for (int i = 0; i < m_buffer.size(); ++i) {
        if (m_changed[i]) {
            columns.append(i);
            values.append(m_buffer[i]);
        }
    }
    const std::vector<PendingThumbnail> thumbnails = pendingThumbnails();
    const QString table = m_store->schema().table();
    TableStore::Written written;
    try {
        written = m_state == State::Insert
                      ? m_store->insert(columns, values, thumbnails)
                      : m_store->update(*m_current, columns, values, thumbnails, mode);
    } catch (const RecordChangedError &error) {
        // The message is extended but the type kept, so a caller can still tell a changed record
        // from a deleted one. Nothing of the cursor has been altered yet, so the edit goes on.
        throw RecordChangedError(
            QStringLiteral("Cannot post the record to table %1: %2").arg(table, error.message()));
    } catch (const RecordDeletedError &error) {
        throw RecordDeletedError(
            QStringLiteral("Cannot post the record to table %1: %2").arg(table, error.message()));
    } catch (const EngineError &error) {
        throw EngineError(
            QStringLiteral("Cannot post the record to table %1: %2").arg(table, error.message()));
    }
    m_beforeInsert.reset();
    // Shows the record as stored, not the buffer: the row the store handed back, or else one read
    // by its number.
    setCurrent(written.row ? written.row : m_keyset->byRowid(written.record));
    m_bof = m_eof = false;
    setState(State::Browse);
    notifyRecord();
}

void Table::cancel() {
    checkActive();
    if (m_state == State::Browse)
        return;
    if (m_state == State::Insert) {
        // After an insert the earlier record returns; after an edit m_current still holds the
        // stored row. Either way setCurrent refills the buffer from it.
        m_current = m_beforeInsert;
        m_beforeInsert.reset();
    }
    setCurrent(m_current);
    setState(State::Browse);
    notifyRecord();
}

void Table::cancelAndReload() {
    checkActive();
    if (m_state == State::Browse)
        return;
    // Cancelling first keeps refresh from posting the edit, since it then finds the table in
    // Browse.
    cancel();
    refresh();
}

// Takes the name from m_tableName because emptyTable also needs it while no store is open.
EngineError Table::deleteFailure(const EngineError &error) const {
    return EngineError(QStringLiteral("Cannot delete from table %1: %2")
                           .arg(QFileInfo(m_tableName).completeBaseName(), error.message()));
}

void Table::deleteRecord() {
    checkActive();
    // A new record is not stored yet, so deleting it only discards it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (!m_current)
        throw failure(QStringLiteral("Cannot delete from an empty table"));
    // Taken before the removal, since the neighbours are then searched from the key of a row that
    // is gone.
    const Position position = m_keyset->positionOf(*m_current);
    try {
        m_store->remove(position.rowid);
    } catch (const EngineError &error) {
        throw deleteFailure(error);
    }
    // Of records 1, 2, 3, deleting 2 shows 3; deleting 3 shows 2 with eof set; deleting the only
    // record leaves none, with both flags set.
    auto row = m_keyset->next(position);
    m_bof = false;
    m_eof = !row;
    if (!row)
        row = m_keyset->prior(position);
    if (!row)
        m_bof = m_eof = true;
    setCurrent(row);
    setState(State::Browse);
    notifyRecord();
}

void Table::refresh() {
    checkBrowseMode();
    std::optional<Row> row;
    if (m_current) {
        const Position position = m_keyset->positionOf(*m_current);
        row = m_keyset->byRowid(position.rowid);
        // When the record is gone the next one in order takes its place, or the one before it at
        // the end.
        if (!row)
            row = m_keyset->next(position);
        if (!row)
            row = m_keyset->prior(position);
    } else {
        row = m_keyset->first();
    }
    setCurrent(row);
    if (!row)
        m_bof = m_eof = true;
    notifyRecord();
}

void Table::setIndexName(const QString &name) {
    if (!isActive()) {
        m_indexName = name;
        return;
    }
    checkBrowseMode();
    // Built before the name is stored, so an unknown index raises with the old keyset and name
    // still in use.
    m_keyset = makeKeyset(name);
    m_indexName = name;
    // The same record has another place in the new order, while the record count still holds.
    m_knownIndex = -1;
    notifyRecord();
}

// A pending edit is ended even when nothing is found.
bool Table::findKey(const QString &key) {
    checkBrowseMode();
    SqlValue value;
    const int column =
        m_keyset->hasIndex() ? m_store->schema().columnIndex(m_keyset->index()->column) : -1;
    // Without an index the key is taken as a record number.
    const FieldKind kind = column >= 0 ? m_fields[column]->kind() : FieldKind::AutoIncrement;
    bool ok = true;
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        // An empty key leaves the value NULL and so looks for records without an entry; a logical
        // field does the same, but refuses other words.
        if (!key.isEmpty())
            value = SqlValue::fromText(key.toUtf8());
        break;
    case FieldKind::Logical:
        if (key.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            value = SqlValue::fromInteger(1);
        else if (key.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            value = SqlValue::fromInteger(0);
        else
            ok = key.isEmpty();
        break;
    default:
        // " 42 " finds 42, while an empty or non-numeric key ends the search with false.
        value = SqlValue::fromInteger(key.trimmed().toLongLong(&ok));
        break;
    }
    if (!ok)
        return false;
    auto row = m_keyset->find(value);
    if (!row)
        return false;
    setCurrent(row);
    m_bof = m_eof = false;
    notifyRecord();
    return true;
}

void Table::emptyTable() {
    if (isActive()) {
        // Outside the try block, so a failed post is not reported as a failed delete.
        checkBrowseMode();
        try {
            m_store->removeAll();
        } catch (const EngineError &error) {
            throw deleteFailure(error);
        }
        setCurrent(std::nullopt);
        m_bof = m_eof = true;
        notifyRecord();
        return;
    }
    // Works through a store of its own that ends with this call; the table stays closed and no
    // link is told.
    const std::unique_ptr<TableStore> store = openStore();
    try {
        store->removeAll();
    } catch (const EngineError &error) {
        throw deleteFailure(error);
    }
}

} // namespace florasta::engine
