#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace florasta::engine {
class Connection;
class Table;
namespace pg {
class PgConnection;
}
} // namespace florasta::engine

namespace florasta::search {

// One plant the quick search found, by its record number and its three names.
struct QuickHit {
    qint64 record = 0;
    QString plant;
    QString local;
    QString botanic;
    bool operator==(const QuickHit &) const = default;
};

// Searches the atlas's text index on a connection of its own, to the atlas file or to a server
// atlas. Not thread-safe: one search at a time, on any one thread; interrupt() alone may come
// from another thread.
class QuickSearch {
public:
    static constexpr int DefaultLimit = 200;

    // Opens the atlas file and builds its text index when it has none yet. Raises EngineError.
    static std::unique_ptr<QuickSearch> openAtlas(const QString &tableFile);
    // A server atlas by its libpq connection string; its index is part of its layout.
    static std::unique_ptr<QuickSearch> openServer(const QString &conninfo);
    // The atlas `table` is opened on, its file or its server.
    static std::unique_ptr<QuickSearch> open(const engine::Table &table);
    explicit QuickSearch(std::unique_ptr<engine::Connection> connection);
    explicit QuickSearch(std::unique_ptr<engine::pg::PgConnection> server);
    ~QuickSearch();

    // The best `limit` plants for what the user typed, best first; none for a text without a
    // letter or digit. Raises EngineError, also when interrupt() stopped it.
    QList<QuickHit> find(const QString &typed, int limit = DefaultLimit);
    void interrupt();

    // The statement find() runs: ?1 the match expression, ?2 the limit.
    static QString sql();

private:
    QList<QuickHit> findOnServer(const QString &typed, int limit);

    std::unique_ptr<engine::Connection> m_connection;
    std::unique_ptr<engine::pg::PgConnection> m_server; // instead, on a server atlas
};

} // namespace florasta::search
