#pragma once

#include <QString>

class QWidget;

namespace florasta::engine {
class Table;
}

namespace florasta::records {

// Before the program ends or the table is closed or emptied: a record the record window left in
// edit state is posted, since closing the table would discard it. When the post fails the user
// is told why and chooses to go back to the program (the record stays in edit state) or to
// discard the change and `goOn` ("change the data folder"; empty: "quit"), in the language in
// force. Returns whether the caller may go on.
bool settlePendingEdit(engine::Table &table, QWidget *parent, const QString &goOn = QString());

// The name a record in edit state is shown by: its value in the plant field's column, else its
// first name that is not empty; empty for a record with no name yet.
QString pendingEditName(const engine::Table &table, const QString &plantField);

// At the end of the program, for a record left in edit state: asks whether to save the changes
// to it (named by `name`), discard them, or not end the program. Save posts as
// settlePendingEdit does. Returns whether the program may end.
bool askAboutPendingEdit(engine::Table &table, const QString &name, QWidget *parent);

} // namespace florasta::records
