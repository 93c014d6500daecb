#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace florasta::engine {
class Table;
}

namespace florasta::records {

// A plant as a plant list holds it: the name shown, and the record it came from when the list
// knows it (the pollen table's record number), which tells apart two plants of one name.
struct PlantEntry {
    PlantEntry(QString name = {},
               std::optional<qint64> record = std::nullopt) // NOLINT: a name is an entry
        : name(std::move(name))
        , record(record) {}

    // The record number as a list item's data holds it: invalid when unknown.
    QVariant recordData() const { return record ? QVariant(*record) : QVariant(); }
    static PlantEntry fromItem(const QString &name, const QVariant &recordData) {
        return {name, recordData.isValid() ? std::optional(recordData.toLongLong()) : std::nullopt};
    }

    QString name;
    std::optional<qint64> record;
};

// The jump from a plant list to that plant's record, shared by the record window's plant list
// and the query builder's result list: choose the index of the plant field, put the record into
// edit state, then find the entry's record by its record number, or by its name as a one-value
// key when the number is unknown or no record has it any more. Finding ends the edit state
// first (a modified record is posted, an unmodified one left as it was); an entry no record has
// moves nothing.
class PlantListJump {
public:
    explicit PlantListJump(engine::Table &table)
        : m_table(table) {}

    // Returns whether a record was found. Raises EngineError (an index the table lacks, a record
    // that cannot be edited or posted); the current record then stays.
    bool jump(const QString &plantField, const PlantEntry &plant);

private:
    bool findRecord(qint64 record);

    engine::Table &m_table;
};

} // namespace florasta::records
