#pragma once

#include "engineerror.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>

struct sqlite3;

namespace florasta::engine {

class Statement;

// One SQLite connection, set up the way every part of the engine relies on: double-quoted
// strings are never taken as literals (our local-SQL translator turns them into literals
// itself), upper()/lower() fold every letter, LIKE compares letter case, and each file keeps a
// rollback journal with extra syncs (the directory too, once the journal is gone) so a posted
// record survives a crash or a power cut and the table file alone is always the whole table.
//
// The only way into SQLite in the tree: programs and tools use this class and Statement.
class Connection {
public:
    enum class Mode {
        ReadWrite, // an existing table file, checked first; read-only when the file is
        ReadOnly,  // an existing table file, checked first; never written
        Create,    // any file, created when missing; no check (a new file is still empty)
        Probe,     // an existing file, read-only, neither checked nor read: only its locks asked
    };

    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing table file for reading and writing (read-only when the file is). Checks
    // first that the file exists and is a whole SQLite database.
    static std::unique_ptr<Connection> openFile(const QString &path);
    static std::unique_ptr<Connection> openFile(const QString &path, Mode mode);
    // An empty in-memory main database onto which queries attach table files. A search
    // connection registers upper()/lower() as deterministic, so a constant argument is folded
    // once and not per row; it must never create an index (see sqlfunctions.h).
    enum class Use { General, Search };
    static std::unique_ptr<Connection> openMemory(const QString &location, Use use = Use::General);

    sqlite3 *handle() const { return m_db; }
    // Whether a writer, of this process or another, holds the reserved lock on the main file, as
    // it does from its change's first write until the change is committed or rolled back. False
    // when SQLite cannot tell.
    bool writerHoldsFile() const;
    // Where the connection reads, as errors name it ("file /data/Floratab.db").
    const QString &location() const { return m_location; }
    void setLocation(const QString &location) { m_location = location; }

    // Attaches an existing table file under `schema` with the same journal settings.
    void attach(const QString &path, const QString &schema);
    void exec(const QString &sql);
    // A prepared statement kept for the connection's lifetime, keyed by its text.
    Statement &cached(const QString &sql);

    qint64 lastInsertRowid() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    // Changes whenever the main database file's content changes, through this connection or
    // any other; what the file held is known again after the next read.
    quint32 dataVersion() const;

    // From now on no statement of this connection writes to any of its files (PRAGMA
    // query_only); a hot journal is still rolled back when a file is first read.
    void forbidWrites();
    // While `*flag` is true, every statement running on this connection stops with
    // SQLITE_INTERRUPT within a few thousand steps. The flag must outlive the connection.
    void stopWhile(const std::atomic<bool> *flag);
    // Stops the statement running now (thread-safe: any thread may call it while the
    // connection is open).
    void interrupt();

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
    void configure(bool deterministic);
    void setJournal(const QString &schema);

    sqlite3 *m_db = nullptr;
    QString m_location;
    QHash<QString, std::shared_ptr<Statement>> m_cache;
};

} // namespace florasta::engine
