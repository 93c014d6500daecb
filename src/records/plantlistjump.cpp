#include "plantlistjump.h"

#include "engine/table.h"

namespace florasta::records {

QString PlantListJump::indexFor(const QString &plantField) {
    if (plantField == QLatin1String("Plant"))
        return QStringLiteral("Plante");
    if (plantField == QLatin1String("Finname"))
        return QStringLiteral("Local");
    if (plantField == QLatin1String("Botname"))
        return QStringLiteral("Latin");
    return QString();
}

bool PlantListJump::jump(const QString &plantField, const QString &name) {
    const QString index = indexFor(plantField);
    if (!index.isEmpty())
        m_table.setIndexName(index);
    m_table.edit();
    return m_table.findKey(name);
}

} // namespace florasta::records
