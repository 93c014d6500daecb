#include "plantlistjump.h"

#include "data/plantfield.h"
#include "engine/table.h"

namespace florasta::records {

bool PlantListJump::jump(const QString &plantField, const PlantEntry &plant) {
    // A value that names no plant field leaves the table's current index in force: the lists'
    // own rule for a hand-edited setting.
    if (const auto field = data::plantFieldNamed(plantField))
        m_table.setIndexName(data::plantFieldIndex(*field));
    m_table.edit();
    if (plant.record && findRecord(*plant.record))
        return true;
    return m_table.findKey(plant.name);
}

bool PlantListJump::findRecord(qint64 record) {
    // The record number is a key only in record-number order; the index in force comes back
    // afterwards and keeps the found record current, so the navigator steps by name as before.
    const QString index = m_table.indexName();
    m_table.setIndexName(QString());
    bool found = false;
    try {
        found = m_table.findKey(QString::number(record));
    } catch (...) {
        m_table.setIndexName(index);
        throw;
    }
    m_table.setIndexName(index);
    return found;
}

} // namespace florasta::records
