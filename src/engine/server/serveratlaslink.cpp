/*
 * Implements the engine's atlas link over a PostgreSQL connection. openServer() opens the
 * connection and wraps it in a ServerLink, which sends SQL through serverParameters() and
 * execCached() and hands result rows one by one to a callback. begin() creates a transaction
 * object that lives until commit() or rollback() takes it away.
 */
#include "engine/atlaslink.h"
#include "engine/server/pgconnection.h"

#include <memory>

namespace florasta::engine {

namespace {

using pg::PgConnection;
using pg::PgResult;

// Refers to the result instead of copying it, so the row and the bytes from text() last only as
// long as the loop in each(). A callback that wants to keep text must copy it.
class ServerRow final : public AtlasRow {
public:
    ServerRow(const PgResult &result, int row)
        : m_result(result)
        , m_row(row) {}
    bool isNull(int column) const override { return m_result.isNull(m_row, column); }
    qint64 integer(int column) const override { return m_result.integer(m_row, column); }
    QByteArrayView text(int column) const override { return m_result.textView(m_row, column); }
    SqlValue value(int column) const override { return m_result.value(m_row, column); }

private:
    const PgResult &m_result;
    int m_row;
};

class ServerLink final : public AtlasLink {
public:
    explicit ServerLink(std::unique_ptr<PgConnection> connection)
        : m_connection(std::move(connection)) {}

    bool onServer() const override { return true; }
    QString location() const override { return m_connection->location(); }
    // The server's text indexes are in byte order too, so this walks them.
    QString fileOrder() const override { return QStringLiteral(" COLLATE \"C\" NULLS FIRST"); }

    void each(const QString &sql, const QVector<SqlValue> &parameters,
              const std::function<bool(const AtlasRow &)> &row) override {
        const PgResult result = m_connection->execCached(serverParameters(sql), parameters);
        // The result already holds its rows here, so a callback returning false spares the
        // remaining calls, not the query.
        for (int i = 0; i < result.rowCount(); ++i) {
            if (!row(ServerRow(result, i)))
                break;
        }
    }

    qint64 run(const QString &sql, const QVector<SqlValue> &parameters) override {
        return m_connection->execCached(serverParameters(sql), parameters).affectedRows();
    }

    void interrupt() override { m_connection->interrupt(); }

protected:
    void begin() override {
        m_transaction = std::make_unique<PgConnection::Transaction>(*m_connection);
    }
    void commit() override {
        // Empties the member before committing, so no transaction object stays behind if the
        // commit throws. Without a begin() nothing happens.
        const auto ending = std::move(m_transaction);
        if (ending)
            ending->commit();
    }
    void rollback() override { m_transaction.reset(); }

private:
    std::unique_ptr<PgConnection> m_connection;
    // Declared after the connection and therefore destroyed before it, since the transaction is
    // built on that connection.
    std::unique_ptr<PgConnection::Transaction> m_transaction;
};

} // namespace

std::unique_ptr<AtlasLink> AtlasLink::openServer(const QString &conninfo, Access access) {
    auto connection = PgConnection::open(conninfo);
    // Every statement of a reading link runs in a read-only transaction: a search cannot
    // change the club's atlas whatever it is asked.
    if (access == Access::ReadOnly)
        connection->keepSetting(
            QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    return std::make_unique<ServerLink>(std::move(connection));
}

} // namespace florasta::engine
