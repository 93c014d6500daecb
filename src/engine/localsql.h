#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace florasta::engine {

struct LocalSqlTranslation {
    QString sql;        // the statement as SQLite runs it
    QStringList tables; // table names as written in the statement, unquoted, in order of appearance
};

// Translates the engine's local SQL into SQLite's dialect:
// - a double-quoted text is a string literal ("Brown" -> 'Brown', "O""Neil" -> 'O"Neil',
//   "it's" -> 'it''s'), except a quoted table name where a table is expected;
// - a table reference (after FROM, JOIN, INTO, UPDATE, and in a FROM list) is replaced by what
//   `resolveTable` returns for its unquoted name ("Floratab", "floratab.db", "Floratab.DB");
// - everything else, single-quoted literals, comments, ORDER BY and the rest, passes through.
// A table name may be written bare (dots included: floratab.db) or quoted in any of SQLite's ways;
// the names of common table expressions and table-valued functions are left to SQLite, and a
// quoted alias after a table stays a name. Keywords are recognised without regard to letter case.
// Raises EngineError naming the position (1-based character offset) of an unterminated literal
// or a missing table name. `resolveTable` may raise EngineError too.
LocalSqlTranslation
translateLocalSql(const QString &statement,
                  const std::function<QString(const QString &tableName)> &resolveTable);

} // namespace florasta::engine
