#pragma once

#include "engine/engineerror.h"
#include "engine/server/pgresult.h"
#include "engine/sqlvalue.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct pg_conn;
struct pg_cancel;

namespace florasta::engine::pg {

// Whether a database name is a server's address (a libpq URI, "postgresql://..." or
// "postgres://...") rather than an alias or a folder.
bool isServerUri(const QString &name);

// One connection to a PostgreSQL server, speaking UTF-8. Like the SQLite Connection, it is used
// by one thread at a time; only interrupt() may be called from another.
class PgConnection {
public:
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // `conninfo`: a libpq URI or key=value string. A password never comes from us: libpq finds
    // it in ~/.pgpass, a service file or PGPASSWORD. Raises EngineError with libpq's message and
    // the location, never the password.
    static std::unique_ptr<PgConnection> open(const QString &conninfo);

    // "server <database> on <host or socket>:<port> as <user>", as errors name it.
    const QString &location() const { return m_location; }

    // Runs `sql` with $1.. bound to `parameters`: Blob values go binary as bytea, the others
    // as text whose type the server infers from where the parameter stands. Raises EngineError
    // carrying the SQLSTATE, the server's message and where in the statement it points.
    PgResult exec(const QString &sql, const QVector<SqlValue> &parameters = {});
    // The same, with the statement prepared on its first use and kept, by its text, for the
    // connection's lifetime.
    PgResult execCached(const QString &sql, const QVector<SqlValue> &parameters = {});

    // Runs `sql` (a SET) now and again whenever the connection is made anew: a connection
    // that broke (the server restarted, the network dropped) is connected again by the next
    // statement outside a transaction; the statement that met the break fails. Inside a
    // transaction it stays broken, so no statement of it runs on a connection without it.
    void keepSetting(const QString &sql);

    // The SQLSTATE of the last failure ("23505"), empty after a success or when the failure
    // came from the connection rather than the server.
    QString lastSqlState() const { return m_lastSqlState; }

    // Whether a transaction is open (or failed and waiting for its ROLLBACK).
    bool inTransaction() const;

    // Stops the statement running now on the server. Thread-safe.
    void interrupt();

    pg_conn *handle() const { return m_conn; }

    // BEGIN now; ROLLBACK on destruction unless commit() ran. A read-only transaction sees one
    // snapshot of the database for all its statements (repeatable read), so a reader going
    // through several tables sees them as they were at one moment.
    class Transaction {
    public:
        enum class Mode { ReadWrite, ReadOnly };
        explicit Transaction(PgConnection &connection, Mode mode = Mode::ReadWrite);
        ~Transaction();
        // Raises EngineError when the server did not commit (a statement of the transaction had
        // failed, so the server rolled it all back).
        void commit();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        PgConnection &m_connection;
        bool m_done = false;
    };

private:
    PgConnection(pg_conn *conn, QString location, QString password);
    PgResult finish(pg_result *result, const QString &sql);
    void reconnectIfBroken();
    EngineError connectionFailure(const QString &what) const;
    QString withoutPassword(QString text) const;

    pg_conn *m_conn = nullptr;
    QString m_location;
    QString m_password; // only to keep it out of messages
    QString m_lastSqlState;
    QHash<QString, QByteArray> m_prepared; // statement text -> prepared statement name
    QStringList m_settings;
    int m_transactions = 0; // Transaction objects alive
    QMutex m_cancelMutex;
    pg_cancel *m_cancel = nullptr;
};

} // namespace florasta::engine::pg
