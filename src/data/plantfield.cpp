/*
 * Translates between the plant field enum, its Settings value, its table column and its index,
 * using one small name table and the schema's list of indexes.
 */
#include "plantfield.h"

#include "pollenschema.h"

namespace florasta::data {

namespace {

struct PlantFieldName {
    PlantField field;
    const char *value;
    const char *column;
};

// In the order of the enum, because nameOf() uses the enum value as the position: Botname is 2,
// the third row.
constexpr PlantFieldName Names[] = {
    {PlantField::Plant, "Plant", "plant"},
    {PlantField::Finname, "Finname", "Finname"},
    {PlantField::Botname, "Botname", "Botname"},
};

const PlantFieldName &nameOf(PlantField field) {
    return Names[int(field)];
}

} // namespace

std::optional<PlantField> plantFieldNamed(const QString &value) {
    for (const PlantFieldName &name : Names) {
        if (value == QLatin1StringView(name.value))
            return name.field;
    }
    return std::nullopt;
}

QString plantFieldValue(PlantField field) {
    return QLatin1StringView(nameOf(field).value);
}

QString plantFieldColumn(PlantField field) {
    return QLatin1StringView(nameOf(field).column);
}

QString plantFieldIndex(PlantField field) {
    // The schema says which index lies on which column; the plant field only names the column.
    const QLatin1StringView column(nameOf(field).column);
    for (const PollenIndex &index : pollenIndexes()) {
        // Letter case is ignored here, so a schema spelling such as "Plant" would still match
        // "plant".
        if (column.compare(QLatin1StringView(index.column), Qt::CaseInsensitive) == 0)
            return QLatin1StringView(index.name);
    }
    return QString();
}

// "Botname" leads to the index on that column, while "botname" names no field and gives an empty
// string.
QString indexForPlantField(const QString &value) {
    const auto field = plantFieldNamed(value);
    return field ? plantFieldIndex(*field) : QString();
}

} // namespace florasta::data
