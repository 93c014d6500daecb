#pragma once

#include <functional>

class QWidget;

namespace florasta::engine {
class Table;
}

namespace florasta::dbwidgets {

// On a shared atlas a post can meet another user's newer version of the record, or find the
// record gone. Asks what to do and does it: show their version (the edit is dropped), overwrite
// theirs, or keep editing; for a deleted record, drop the changes or keep editing (a record found
// gone before any change is only reported, and the table shows what is there now). Keeping is
// what Enter and Escape choose, so no keystroke loses either version. Returns true when the
// record has left its edit state.
bool settleChangedRecord(engine::Table &table, QWidget *parent);
bool settleDeletedRecord(engine::Table &table, QWidget *parent);

// Runs `work`, which may post the table's record; another user's change or deletion met on the
// way is settled as above. Returns false when the record stays in its edit state; any other
// failure is raised.
bool settlingConflicts(engine::Table &table, QWidget *parent, const std::function<void()> &work);

} // namespace florasta::dbwidgets
