#pragma once

#include "engine/datalink.h"

#include <QString>

#include <functional>

namespace florasta::records {

// Where a record stands, as the record window's title tells a reader: in the table (the whole
// atlas) and, while a plant list is open, in the list.
struct RecordPlace {
    QString plant;     // the plant's name; empty when unnamed
    qint64 index = -1; // in the table: 0 for the first; -1 when there is no record
    qint64 count = 0;
    qint64 listIndex = -1; // in the plant list: 0 for the first; -1 when the list lacks it
    qint64 listCount = 0;  // 0: no plant list
};

// The title's words for a place, each with %1 (N) and %2 (M) where it counts.
struct PlaceTexts {
    QString recordOf;   // "record %1 of %2", without a plant list
    QString listPlace;  // "plant %1 of %2 in the list"
    QString notInList;  // "not in the list"
    QString atlasPlace; // "record %1 of %2 in the atlas", beside a plant list
};

// "Florasta - Honeysuckle - record 3 of 12"; with a plant list both places, so a reader knows
// what each key steps through: "Florasta - Honeysuckle - plant 2 of 5 in the list - record 3 of
// 12 in the atlas". The name is left out when empty, the places when there is no record.
QString recordTitle(const RecordPlace &place, const PlaceTexts &texts);

// Tells a title to follow the record shown: `moved(true)` when the table opens, closes or
// shows another record (the place is to be counted again), `moved(false)` when only a value
// of the record changed (the name may have; the place has not).
class RecordWatch : public engine::DataLink {
public:
    explicit RecordWatch(std::function<void(bool)> moved)
        : m_moved(std::move(moved)) {}

protected:
    void activeChanged() override { m_moved(true); }
    void recordChanged(engine::Field *field) override { m_moved(field == nullptr); }

private:
    std::function<void(bool)> m_moved;
};

} // namespace florasta::records
