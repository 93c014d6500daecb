#pragma once

#include <QString>

namespace florasta::engine {
class Table;
}

namespace florasta::records {

// The jump from a plant list to that plant's record, shared by the record window's plant list
// and the query builder's result list: choose the index of the plant field, put the record into
// edit state, search the name as a one-value key. The search ends the edit state first (a
// modified record is posted, an unmodified one left as it was); a name no record has moves
// nothing.
class PlantListJump {
public:
    explicit PlantListJump(engine::Table &table)
        : m_table(table) {}

    // Returns whether a record has the name. Raises EngineError (an index the table lacks, a
    // record that cannot be edited or posted); the current record then stays.
    bool jump(const QString &plantField, const QString &name);

private:
    engine::Table &m_table;
};

} // namespace florasta::records
