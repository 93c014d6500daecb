#pragma once

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace florasta::engine {
class AtlasLink;
}

namespace florasta::grid {

// The pollen table's column a grid names its plants by ("plant", "Finname" or "Botname") for a
// plant field setting; the English name for a value that names none.
QString nameColumnFor(const QString &plantField);

// Every record number of the atlas in the order of `nameColumn`, then of the record number: the
// order the record window steps in under that column's index, NULL and empty names first. Read
// from the index alone, so neither names nor pictures are fetched. Raises EngineError.
std::vector<qint64> recordsByName(engine::AtlasLink &db, const QString &nameColumn);

// The names of `records` in their order; a record no longer there has an empty name. Raises
// EngineError.
QStringList namesOf(engine::AtlasLink &db, const QString &nameColumn,
                    std::span<const qint64> records);

} // namespace florasta::grid
