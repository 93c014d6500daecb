#pragma once

#include "sqllexer.h"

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

// How a translation writes what the translator recognised in the local SQL: SQLite's dialect
// above is one, the server's another. The translator decides what each token is; the dialect
// only writes it.
class LocalSqlDialect {
public:
    enum class Role {
        Word,       // a keyword, column or function name in an expression
        Literal,    // a double-quoted text that is a string literal (`text` with its quotes)
        String,     // a single-quoted string literal
        QuotedName, // a [bracketed] or `backticked` name in an expression
        Symbol,     // an operator or punctuation
        Name,       // an alias, the name of a common table expression or table-valued function
        Table,      // a table reference; `text` is the name as written, unquoted
    };
    virtual ~LocalSqlDialect() = default;
    // `call`: a Word followed by "(".
    virtual void write(QString &out, Role role, const SqlLexer::Token &token, QStringView text,
                       bool call) = 0;
    // Whitespace and comments before the next token, starting at `at` in the statement.
    virtual void gap(QString &out, QStringView gap, qsizetype at);
    // After the last token.
    virtual void finish(QString &out);

    // 'text' for a double-quoted "text" (doubled quotes made single, single quotes doubled).
    static void appendStringLiteral(QString &out, QStringView doubleQuoted);
};

LocalSqlTranslation translateLocalSql(const QString &statement, LocalSqlDialect &dialect);

} // namespace florasta::engine
