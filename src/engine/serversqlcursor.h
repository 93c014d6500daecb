#pragma once

#include "serversql.h"
#include "sqlvalue.h"
#include "tableschema.h"

#include "engine/server/pgconnection.h"
#include "engine/server/pgresult.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>
#include <optional>

namespace florasta::engine {

// A search in the local SQL run on a server atlas, read forward through a cursor a page of rows
// at a time, so a result of any size never lies whole in memory. The statement runs in a
// read-only transaction on a connection of the cursor's own; the transaction ends at the last
// row, so nothing is held on the server while the result is only looked at.
//
// Threads as for Query: one thread uses it; interrupt() may come from any thread.
class ServerSqlCursor {
public:
    // Rows fetched in one round trip.
    static constexpr int PageRows = 500;
    // The server's row version: the engine's own bookkeeping, never a field of a result.
    static constexpr auto HiddenColumn = "RowVersion";

    explicit ServerSqlCursor(std::unique_ptr<pg::PgConnection> connection);
    ~ServerSqlCursor();
    ServerSqlCursor(const ServerSqlCursor &) = delete;
    ServerSqlCursor &operator=(const ServerSqlCursor &) = delete;

    // Translates `statement` and starts it, before the first row. `stop` is checked before each
    // round trip, so a stop asked for while nothing ran yet is not lost. Raises EngineError in
    // the words of the translation or the server, positions given in `statement`.
    void open(const QString &statement, const std::atomic<bool> &stop);
    // To the next row; false past the last.
    bool next(const std::atomic<bool> &stop);
    // Before the first row again (the statement runs again unless the first page is still here).
    void rewind(const std::atomic<bool> &stop);

    const QStringList &names() const { return m_names; }
    const QVector<FieldKind> &kinds() const { return m_kinds; }
    SqlValue value(int field) const;

    const QString &location() const;
    // Thread-safe.
    void interrupt();

    // The tables and columns of the server atlas, as the translation needs them.
    static ServerCatalog readCatalog(pg::PgConnection &connection, QHash<QString, QString> *types);

private:
    void declare(const std::atomic<bool> &stop);
    void fetch(const std::atomic<bool> &stop);
    void end();
    void check(const std::atomic<bool> &stop) const;
    [[noreturn]] void rethrow(const EngineError &error) const;

    std::unique_ptr<pg::PgConnection> m_connection;
    std::optional<ServerSqlTranslation> m_translation;
    QHash<QString, QString> m_types; // column name in lower case -> its type, as SQL writes it
    bool m_configured = false;
    std::optional<pg::PgConnection::Transaction> m_transaction;
    pg::PgResult m_page;
    int m_pageRow = -1;
    qint64 m_pageStart = 0; // the number of the page's first row in the result
    bool m_lastPage = false;
    QStringList m_names;
    QVector<int> m_columns; // result column of each field
    QVector<FieldKind> m_kinds;
};

} // namespace florasta::engine
