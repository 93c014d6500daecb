#pragma once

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

} // namespace florasta::records
