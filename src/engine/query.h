#pragma once

#include "engineerror.h"
#include "session.h"
#include "sqlvalue.h"
#include "tableschema.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>

namespace florasta::engine {

class Connection;
class ServerSqlCursor;
class Statement;

// A statement in the engine's local SQL, run on the table files of one database directory, or
// on a server atlas (a server alias or address) in PostgreSQL's dialect. The result is read row
// by row, first to last, never held whole: from SQLite, or a page at a time from the server.
//
// A search only reads: a statement that SQLite does not report as read-only is refused before
// it runs, and the statement runs on a connection that cannot write.
//
// Threads: one thread at a time uses the query (every member but interrupt()); it may be
// another thread than the one that made it, e.g. a worker that runs open() while the window
// stays responsive. The session's alias look-ups are safe from any thread. interrupt() may be
// called from any thread at any moment, also while open(), first() or next() runs elsewhere.
class Query {
public:
    explicit Query(Session &session = Session::defaultSession());
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // A directory path, an alias, or a server's address.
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
    // Ends the query; clears an interrupt that is still waiting (see interrupt()).
    void close();
    bool isActive() const { return m_statement != nullptr || m_server != nullptr; }

    // Back to the first row (runs the statement again when already past it).
    void first();
    void next();

    // Stops the open(), first() or next() that runs now, in whatever thread: that call raises
    // EngineError "The search was stopped" and the query is closed. Nothing is changed (a search
    // writes nothing). When no call runs, the request waits for the next of those calls and stops
    // it, unless close() or setSql() comes first, so a stop pressed while the worker is still
    // starting is not lost. Thread-safe.
    void interrupt();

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
    void prepare();
    void prepareServer(const QString &text);
    const QString &location() const;
    void step();
    [[noreturn]] void fail(const EngineError &error);
    int checkedField(const QString &name) const;

    Session &m_session;
    QString m_databaseName;
    QStringList m_sql;
    std::mutex m_connectionMutex; // guards m_connection against interrupt() from another thread
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Statement> m_statement;
    std::unique_ptr<ServerSqlCursor> m_server; // instead of the two above, on a server atlas
    std::atomic<bool> m_stop{false};
    QStringList m_names;
    QStringList m_declaredTypes;
    QVector<FieldKind> m_kinds; // per column, from its declared type, as fieldText() decodes
    qint64 m_row = -1;
    bool m_eof = true;
};

} // namespace florasta::engine
