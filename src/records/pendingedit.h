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
// discard the change and `goOn` ("quit", "change the data folder"). Returns whether the caller
// may go on.
bool settlePendingEdit(engine::Table &table, QWidget *parent,
                       const QString &goOn = QStringLiteral("quit"));

} // namespace florasta::records
