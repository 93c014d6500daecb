#pragma once

#include <QString>

class QWidget;

namespace florasta::engine {
class Table;
}

namespace florasta::records {

// At the end of the program: a record the record window left in edit state is posted, since
// closing the table would discard it. When the post fails the user is told why and chooses to
// go back to the program (the record stays in edit state) or to discard the change. Returns
// whether the program may end.
bool settlePendingEdit(engine::Table &table, QWidget *parent);

// Whether the record window left a record in edit state.
bool hasPendingEdit(const engine::Table &table);

// The name a record in edit state is shown by: its value in the plant field's column, else its
// first name that is not empty; empty for a record with no name yet.
QString pendingEditName(const engine::Table &table, const QString &plantField);

// At the end of the program, for a record left in edit state: asks whether to save the changes
// to it (named by `name`), discard them, or not end the program. Save posts as
// settlePendingEdit does. Returns whether the program may end.
bool askAboutPendingEdit(engine::Table &table, const QString &name, QWidget *parent);

} // namespace florasta::records
