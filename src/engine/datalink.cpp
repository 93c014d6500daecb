/*
 * Keeps a link and its table registered with each other: setTable leaves the old table before
 * joining the new one, and the destructor leaves through the same path.
 */
#include "datalink.h"

#include "table.h"

namespace florasta::engine {

DataLink::~DataLink() {
    setTable(nullptr);
}

void DataLink::setTable(Table *table) {
    if (table == m_table)
        return;
    if (m_table)
        m_table->removeLink(this);
    m_table = table;
    if (m_table)
        m_table->addLink(this);
}

bool DataLink::isActive() const {
    return m_table && m_table->isActive();
}

bool DataLink::edit() {
    if (!isActive())
        return false;
    // The state is read back afterwards, so the caller learns the actual outcome.
    m_table->edit();
    return m_table->isEditing();
}

Field *FieldDataLink::field() const {
    return isActive() ? table()->findField(m_fieldName) : nullptr;
}

} // namespace florasta::engine
