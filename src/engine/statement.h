#pragma once

#include "sqlvalue.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace florasta::engine {

class Connection;

// A prepared SQLite statement. Steps raise EngineError with SQLite's message, the statement and
// the file. Reset releases the read lock a stepped statement holds, so callers reset as soon as
// they have read what they need (Statement::Use does it for a scope).
class Statement {
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *handle() const { return m_stmt; }
    const QString &sql() const { return m_sql; }
    // True when the text holds a further statement after the first (comments do not count).
    bool hasFurtherStatement() const;
    // True when SQLite reports that running the statement changes no database file.
    bool isReadOnly() const;

    void bind(int index, const SqlValue &value);
    void bindInt64(int index, qint64 value);
    // Steps once: true when a row is available, false when the statement is done.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QString columnDeclaredType(int column) const; // empty for an expression
    SqlValue value(int column) const { return SqlValue::fromColumn(m_stmt, column); }
    qint64 int64(int column) const;

    // Resets the statement (and clears its bindings) when the scope ends.
    class Use {
    public:
        explicit Use(Statement &statement)
            : m_statement(statement) {}
        ~Use() { m_statement.reset(); }
        Statement *operator->() const { return &m_statement; }
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        Statement &m_statement;
    };

private:
    Connection &m_connection;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    QByteArray m_tail;
};

} // namespace florasta::engine
