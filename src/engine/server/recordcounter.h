#pragma once

#include <QString>

namespace florasta::engine::pg {

class PgConnection;

// Keeps, for `table` of a server atlas, how many records it holds and a number that changes
// with every insert or delete, in the row of "RecordCounts" named after the table. Statement
// triggers update the row, so a cursor learns both with one look instead of counting the table
// after every change. Existing records are counted once here. Safe to call again; runs in the
// caller's transaction when there is one.
void createRecordCounter(PgConnection &connection,
                         const QString &table = QStringLiteral("Floratab"));

} // namespace florasta::engine::pg
