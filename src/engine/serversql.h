#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace florasta::engine {

// What the translation must know of a server atlas: its tables and columns by their exact
// names (quoted on the server, so letter case is part of them) and which columns hold text.
struct ServerCatalog {
    struct Column {
        QString name;
        bool text = false;
    };
    QStringList tables;
    QList<Column> columns; // of all tables; a name two tables share is listed once
};

// The ICU collation whose upper() and lower() fold every letter as the engine's own do (ß
// becomes SS); the server's default collation may fold ASCII only.
inline constexpr auto ServerFoldCollation = "und-x-icu";

struct ServerSqlTranslation {
    QString statement;  // as the user wrote it
    QString sql;        // the statement as PostgreSQL runs it
    QStringList tables; // table names as written in the statement, unquoted
    // Where the pieces of `sql` came from: (offset in sql, offset in the statement), ascending.
    QVector<QPair<qsizetype, qsizetype>> origins;

    // The offset in the statement that offset `sqlOffset` of `sql` was written for.
    qsizetype statementOffset(qsizetype sqlOffset) const;
};

// Translates a search in the engine's local SQL into PostgreSQL's dialect for a server atlas:
// - a double-quoted text is a string literal, as in the SQLite translation;
// - a table reference names the server's table of that name ("Floratab", "floratab.DB" and
//   "FLORATAB" are all "Floratab"); a column named in any letter case is its quoted name;
// - a text column compares and sorts with COLLATE "C" (the byte order SQLite uses);
// - Upper() and Lower() fold every letter, their result compared with COLLATE "C" too;
// - LIKE is case-sensitive and, as in SQLite, has no escape character unless ESCAPE says so;
// - comments become blanks, and a literal never runs on into a word before it, so nothing the
//   server would read differently from the engine (nested comments, E'' or U&'' strings, $$
//   quotes, $1 parameters) reaches it.
// Only a single statement that reads is accepted. Raises EngineError: "The query has no
// statement", "The query holds more than one statement", "The query's statement returns no
// rows", "The statement would change data; a search can only read", "Table not found: <name>",
// or the lexer's message for an unterminated literal.
ServerSqlTranslation translateToServerSql(const QString &statement, const ServerCatalog &catalog);

} // namespace florasta::engine
