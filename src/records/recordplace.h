#pragma once

#include "engine/datalink.h"

#include <QString>

#include <functional>

class QListWidget;

namespace florasta::records {

// Where a record stands, as the record window's title tells a reader.
struct RecordPlace {
    QString plant;     // the plant's name; empty when unnamed
    qint64 index = -1; // 0 for the first; -1 when there is no record
    qint64 count = 0;
};

// "Florasta - Honeysuckle - record 3 of 12"; the name left out when empty, the place when
// there is no record. `recordOf` is the text with %1 (N) and %2 (M).
QString recordTitle(const RecordPlace &place, const QString &recordOf);

// The row of `list` whose item holds record number `record` (under `role`), -1 when none does.
int listRowOfRecord(const QListWidget *list, qint64 record, int role);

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
