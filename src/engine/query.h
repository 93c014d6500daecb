#pragma once

#include "session.h"
#include "sqlvalue.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace florasta::engine {

class Connection;
class Statement;

// A statement in the engine's local SQL, run on the table files of one database directory.
// The result is read row by row from SQLite, first to last, never held whole.
class Query {
public:
    explicit Query(Session &session = Session::defaultSession());
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // A directory path or an alias.
    void setDatabaseName(const QString &name) { m_databaseName = name; }
    const QString &databaseName() const { return m_databaseName; }
    // Changing the statement closes the query.
    void setSql(const QStringList &lines);
    const QStringList &sql() const { return m_sql; }

    // Runs the lines joined by newlines: every table named in it is the table file of that name
    // in the database directory ("Floratab", "floratab.DB"). No effect when open. Raises
    // EngineError: "Table not found: <path>", or SQLite's message with the line and column in
    // the statement and the files read. A statement that returns no rows is refused before it
    // runs.
    void open();
    void close();
    bool isActive() const { return m_statement != nullptr; }

    // Back to the first row (runs the statement again when already past it).
    void first();
    void next();
    bool bof() const { return m_row <= 0; }
    bool eof() const { return m_eof; }

    QStringList fieldNames() const { return m_names; }
    int fieldIndex(const QString &name) const; // letter case ignored; -1 when absent
    // The value of the current row; raise EngineError when the field is missing or the query
    // has no current row.
    SqlValue fieldValue(const QString &name) const;
    // Decoded as the table's field of the column's declared type decodes it (text that is not
    // well-formed UTF-8 reads as empty).
    QString fieldText(const QString &name) const;

private:
    void step();
    int checkedField(const QString &name) const;

    Session &m_session;
    QString m_databaseName;
    QStringList m_sql;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Statement> m_statement;
    QStringList m_names;
    QStringList m_declaredTypes;
    qint64 m_row = -1;
    bool m_eof = true;
};

} // namespace florasta::engine
