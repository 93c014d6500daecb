#pragma once

#include <QString>

#include <optional>

namespace florasta::data {

// The column that names a plant in lists, as the Settings value "PlantField" holds it.
enum class PlantField { Plant, Finname, Botname };

// The plant field a value names. Compared exactly, letter case included: the program writes the
// value itself with this spelling, so a value in another case was edited by hand and names none
// of them (each window then applies its own rule for "none").
std::optional<PlantField> plantFieldNamed(const QString &value);

// "Plant", "Finname" or "Botname": what the Settings and the run values hold.
QString plantFieldValue(PlantField field);
// The pollen table's column: "plant", "Finname" or "Botname".
QString plantFieldColumn(PlantField field);
// The pollen table's index on that column: "Plante", "Local" or "Latin".
QString plantFieldIndex(PlantField field);

// The index a plant field value names; empty when it names none.
QString indexForPlantField(const QString &value);

} // namespace florasta::data
