#pragma once

#include "engineerror.h"

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;

namespace florasta::engine {

class Statement;

// One SQLite connection, set up the way every part of the engine relies on: double-quoted
// strings are never taken as literals (our local-SQL translator turns them into literals
// itself), upper()/lower() fold every letter, LIKE compares letter case, and each file keeps a
// rollback journal with full syncs so a posted record survives a crash and the table file alone
// is always the whole table.
class Connection {
public:
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing table file for reading and writing (read-only when the file is). Checks
    // first that the file exists and is a whole SQLite database.
    static std::unique_ptr<Connection> openFile(const QString &path);
    // An empty in-memory main database onto which queries attach table files.
    static std::unique_ptr<Connection> openMemory(const QString &location);

    sqlite3 *handle() const { return m_db; }
    // Where the connection reads, as errors name it ("file /data/Floratab.db").
    const QString &location() const { return m_location; }
    void setLocation(const QString &location) { m_location = location; }

    // Attaches an existing table file under `schema` with the same journal settings.
    void attach(const QString &path, const QString &schema);
    void exec(const QString &sql);
    // A prepared statement kept for the connection's lifetime, keyed by its text.
    Statement &cached(const QString &sql);

    // An error carrying `what`, SQLite's last message, the position in `sql` where SQLite
    // reports one, and the location.
    EngineError failure(const QString &what, const QString &sql = QString()) const;

    // BEGIN IMMEDIATE now; ROLLBACK on destruction unless commit() ran.
    class Transaction {
    public:
        explicit Transaction(Connection &connection);
        ~Transaction();
        void commit();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        Connection &m_connection;
        bool m_done = false;
    };

private:
    Connection(sqlite3 *db, QString location);
    void configure();
    void setJournal(const QString &schema);

    sqlite3 *m_db = nullptr;
    QString m_location;
    QHash<QString, std::shared_ptr<Statement>> m_cache;
};

} // namespace florasta::engine
