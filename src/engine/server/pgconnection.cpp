/*
 * Opens a libpq connection, sends statements over it and turns the answers into a PgResult or an
 * EngineError. exec() and execCached() first renew a connection known to be broken, then pass
 * libpq's answer to finish(), which records the SQLSTATE and raises the errors. Prepared
 * statements and settings belong to the server session, so a reconnect forgets the former and
 * replays the kept ones of the latter; the count of living Transaction objects holds a reconnect
 * back. interrupt() touches only the cancel handle, under its mutex.
 */
#include "pgconnection.h"

#include <libpq-fe.h>

#include <QMutexLocker>

#include <vector>

namespace florasta::engine::pg {
namespace {

constexpr Oid ByteaOid = 17;

// The password the connection string itself holds, if any, so messages can leave it out.
QString passwordIn(const QByteArray &conninfo) {
    char *error = nullptr;
    // A string that cannot be parsed gives null options: the loop is skipped and the password
    // stays empty. Both free functions accept null.
    PQconninfoOption *options = PQconninfoParse(conninfo.constData(), &error);
    PQfreemem(error);
    QString password;
    for (PQconninfoOption *option = options; option && option->keyword; ++option) {
        if (qstrcmp(option->keyword, "password") == 0 && option->val)
            password = QString::fromUtf8(option->val);
    }
    PQconninfoFree(options);
    return password;
}

QString locationOf(PGconn *conn) {
    const auto text = [](const char *value) {
        return value && *value ? QString::fromUtf8(value) : QStringLiteral("?");
    };
    return QStringLiteral("server %1 on %2:%3 as %4")
        .arg(text(PQdb(conn)), text(PQhost(conn)), text(PQport(conn)), text(PQuser(conn)));
}

QString trimmedMessage(const char *message) {
    return QString::fromUtf8(message).trimmed();
}

// " at line 2, column 7 of the statement" for the server's 1-based character position.
QString positionText(const QString &sql, const char *position) {
    bool ok = false;
    const int at = QByteArray(position).toInt(&ok);
    if (!ok || at < 1 || at > sql.size() + 1)
        return QString();
    const QString before = sql.left(at - 1);
    const int line = int(before.count(QLatin1Char('\n'))) + 1;
    const int column = int(before.size() - (before.lastIndexOf(QLatin1Char('\n')) + 1)) + 1;
    return QStringLiteral(" at line %1, column %2 of the statement").arg(line).arg(column);
}

void ignoreNotice(void *, const char *) {}

// What libpq needs for one call: the parameters' bytes kept alive, pointers to them, their types
// and formats.
struct Parameters {
    explicit Parameters(const QVector<SqlValue> &values) {
        const auto count = values.size();
        storage.reserve(count);
        pointers.reserve(count);
        for (const SqlValue &value : values) {
            QByteArray bytes;
            Oid type = 0; // the server infers it from where the parameter stands
            int format = 0;
            switch (value.type) {
            case SqlValue::Type::Null:
                break;
            case SqlValue::Type::Integer:
                bytes = QByteArray::number(value.integer);
                break;
            case SqlValue::Type::Float:
                // 17 significant digits bring a double back unchanged.
                bytes = QByteArray::number(value.real, 'g', 17);
                break;
            case SqlValue::Type::Text:
                bytes = value.bytes;
                break;
            case SqlValue::Type::Blob:
                bytes = value.bytes;
                type = ByteaOid;
                // Binary format: the bytes may hold zeros, so libpq goes by the length; for text
                // parameters it ignores the length.
                format = 1;
                break;
            }
            storage.push_back(bytes);
            types.push_back(type);
            formats.push_back(format);
            lengths.push_back(int(bytes.size()));
        }
        for (qsizetype i = 0; i < count; ++i) {
            // A text parameter needs a terminating zero (QByteArray keeps one); NULL is a null
            // pointer, an empty value an empty string.
            pointers.push_back(values[i].isNull() ? nullptr : storage[size_t(i)].constData());
        }
    }
    int count() const { return int(pointers.size()); }

    std::vector<QByteArray> storage;
    std::vector<const char *> pointers;
    std::vector<Oid> types;
    std::vector<int> formats;
    std::vector<int> lengths;
};

} // namespace

bool isServerUri(const QString &name) {
    return name.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

PgConnection::PgConnection(pg_conn *conn, QString location, QString password)
    : m_conn(conn)
    , m_location(std::move(location))
    , m_password(std::move(password))
    , m_cancel(PQgetCancel(conn)) {
    // Notices ("relation does not exist, skipping") would go to stderr; errors carry what we need.
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
}

PgConnection::~PgConnection() {
    {
        QMutexLocker lock(&m_cancelMutex);
        PQfreeCancel(m_cancel);
        m_cancel = nullptr;
    }
    PQfinish(m_conn);
}

std::unique_ptr<PgConnection> PgConnection::open(const QString &conninfo) {
    const QByteArray info = conninfo.toUtf8();
    const char *const keywords[] = {"dbname", "client_encoding", "fallback_application_name",
                                    nullptr};
    // The nonzero last argument of the call below lets dbname hold a whole URI or key=value
    // string. Later keywords override it, so the encoding stays UTF-8, on which fromUtf8() relies
    // here; florasta becomes the application name only when the string gives none.
    const char *const values[] = {info.constData(), "UTF8", "florasta", nullptr};
    PGconn *conn = PQconnectdbParams(keywords, values, 1);
    if (!conn)
        throw EngineError(QStringLiteral("Cannot connect to the server: out of memory"));
    // Wrapped before the status check: a failed PGconn still holds the error message, and the
    // destructor frees it when the exception leaves.
    std::unique_ptr<PgConnection> connection(
        new PgConnection(conn, locationOf(conn), passwordIn(info)));
    if (PQstatus(conn) != CONNECTION_OK)
        throw connection->connectionFailure(QStringLiteral("Cannot connect to the server"));
    return connection;
}

QString PgConnection::withoutPassword(QString text) const {
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("***"));
    return text;
}

EngineError PgConnection::connectionFailure(const QString &what) const {
    return EngineError(
        withoutPassword(QStringLiteral("%1: %2 (%3)")
                            .arg(what, trimmedMessage(PQerrorMessage(m_conn)), m_location)));
}

PgResult PgConnection::finish(pg_result *raw, const QString &sql) {
    PgResult result(raw);
    // libpq returns null when it could not build a result or send the statement, for example when
    // out of memory; that counts as a fatal error without SQLSTATE.
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) {
        m_lastSqlState.clear();
        return result;
    }
    const char *state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    m_lastSqlState = state ? QString::fromLatin1(state) : QString();
    if (!state) // the connection failed, not the statement
        throw connectionFailure(QStringLiteral("The server did not answer"));
    QString message = trimmedMessage(PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY));
    if (const char *detail = PQresultErrorField(raw, PG_DIAG_MESSAGE_DETAIL))
        message += QStringLiteral(" (%1)").arg(trimmedMessage(detail));
    if (const char *position = PQresultErrorField(raw, PG_DIAG_STATEMENT_POSITION))
        message += positionText(sql, position);
    message += QStringLiteral(" [SQLSTATE %1] (%2)").arg(m_lastSqlState, m_location);
    throw EngineError(withoutPassword(message));
}

void PgConnection::keepSetting(const QString &sql) {
    exec(sql);
    m_settings.append(sql);
}

void PgConnection::reconnectIfBroken() {
    if (PQstatus(m_conn) != CONNECTION_BAD || m_transactions > 0)
        return;
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw connectionFailure(QStringLiteral("Cannot connect to the server again"));
    // The server forgot the session: its prepared statements and settings.
    m_prepared.clear();
    {
        // The old handle addresses the server process that is gone; the mutex keeps interrupt()
        // from using it while it is replaced.
        QMutexLocker lock(&m_cancelMutex);
        PQfreeCancel(m_cancel);
        m_cancel = PQgetCancel(m_conn);
    }
    // exec() enters this method again, but its first check returns at once now that the connection
    // is good.
    for (const QString &setting : std::as_const(m_settings))
        exec(setting);
}

PgResult PgConnection::exec(const QString &sql, const QVector<SqlValue> &parameters) {
    reconnectIfBroken();
    const QByteArray text = sql.toUtf8();
    // Without parameters the simple protocol is used, which accepts several statements in one
    // text; PQexecParams() takes only one.
    if (parameters.isEmpty())
        return finish(PQexec(m_conn, text.constData()), sql);
    const Parameters p(parameters);
    return finish(PQexecParams(m_conn, text.constData(), p.count(), p.types.data(),
                               p.pointers.data(), p.lengths.data(), p.formats.data(), 0),
                  sql);
}

PgResult PgConnection::execCached(const QString &sql, const QVector<SqlValue> &parameters) {
    reconnectIfBroken();
    const Parameters p(parameters);
    auto found = m_prepared.constFind(sql);
    if (found == m_prepared.constEnd()) {
        // Entries are only added, or cleared all at once on a reconnect, so the size gives unused
        // names: florasta_1, then florasta_2.
        const QByteArray name = "florasta_" + QByteArray::number(m_prepared.size() + 1);
        finish(PQprepare(m_conn, name.constData(), sql.toUtf8().constData(), p.count(),
                         p.types.data()),
               sql);
        // Stored after finish() accepted the preparation, so a rejected statement is prepared anew
        // next time. The parameter types of this first use stay fixed for the text.
        found = m_prepared.insert(sql, name);
    }
    return finish(PQexecPrepared(m_conn, found->constData(), p.count(), p.pointers.data(),
                                 p.lengths.data(), p.formats.data(), 0),
                  sql);
}

bool PgConnection::inTransaction() const {
    return PQtransactionStatus(m_conn) != PQTRANS_IDLE;
}

void PgConnection::interrupt() {
    QMutexLocker lock(&m_cancelMutex);
    if (!m_cancel)
        return;
    char error[256];
    // PQcancel() opens a connection of its own, so m_conn may be busy in another thread. A
    // statement cancelled in time fails there with an ordinary error through finish(); the text in
    // error is dropped.
    PQcancel(m_cancel, error, sizeof error);
}

PgConnection::Transaction::Transaction(PgConnection &connection, Mode mode)
    : m_connection(connection) {
    m_connection.exec(mode == Mode::ReadOnly
                          ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                          : QStringLiteral("BEGIN"));
    // Counted only after BEGIN succeeded: until then a broken connection may still be renewed, and
    // if BEGIN throws, no destructor runs to count down again.
    ++m_connection.m_transactions;
}

PgConnection::Transaction::~Transaction() {
    // Goes to libpq directly, not through exec(), which could throw from a destructor.
    if (!m_done)
        PQclear(PQexec(m_connection.m_conn, "ROLLBACK"));
    --m_connection.m_transactions;
}

void PgConnection::Transaction::commit() {
    // Set before the answer is known, so the destructor sends no ROLLBACK after a COMMIT that
    // failed.
    m_done = true;
    PGresult *raw = PQexec(m_connection.m_conn, "COMMIT");
    // After a failed statement the server answers COMMIT by rolling back, without an error.
    if (raw && PQresultStatus(raw) == PGRES_COMMAND_OK &&
        qstrcmp(PQcmdStatus(raw), "COMMIT") != 0) {
        // Freed by hand, since this path throws before finish() takes the result over.
        PQclear(raw);
        throw EngineError(QStringLiteral("The server undid the transaction, as one of its "
                                         "statements had failed (%1)")
                              .arg(m_connection.m_location));
    }
    m_connection.finish(raw, QStringLiteral("COMMIT"));
}

} // namespace florasta::engine::pg
