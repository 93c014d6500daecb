/*
 * Lends out SQLite's own bytes for one column of the current row.
 */
#include "columntext.h"

#include "statement.h"

#include <sqlite3.h>

namespace florasta::engine {

QByteArrayView columnText(const Statement &statement, int column) {
    sqlite3_stmt *stmt = statement.handle();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    // The length is asked for after the text, since converting to text can change it.
    return text ? QByteArrayView(text, sqlite3_column_bytes(stmt, column)) : QByteArrayView();
}

} // namespace florasta::engine
