#include "plantlistjump.h"

#include "data/plantfield.h"
#include "engine/table.h"

namespace florasta::records {

bool PlantListJump::jump(const QString &plantField, const QString &name) {
    // A value that names no plant field leaves the table's current index in force: the lists'
    // own rule for a hand-edited setting.
    if (const auto field = data::plantFieldNamed(plantField))
        m_table.setIndexName(data::plantFieldIndex(*field));
    m_table.edit();
    return m_table.findKey(name);
}

} // namespace florasta::records
