/*
 * Finds plants by the words typed, through the full-text index of an atlas file or of a PostgreSQL
 * server. The constructor used decides which: one of m_connection and m_server is set and the
 * other stays null, and find() and interrupt() branch on m_server. Both paths turn the typed text
 * into search terms, return early when none are left, and fill QuickHit from four columns in the
 * same order.
 */
#include "quicksearch.h"

#include "data/pollenschema.h"
#include "data/searchindex.h"
#include "engine/connection.h"
#include "engine/server/pgconnection.h"
#include "engine/statement.h"
#include "engine/table.h"

namespace florasta::search {

std::unique_ptr<QuickSearch> QuickSearch::openAtlas(const QString &tableFile) {
    auto connection = engine::Connection::openFile(tableFile);
    // The index has to exist before the connection is handed over, because the statement from
    // sql() reads it and find() does not check for it.
    data::ensureSearchIndex(*connection);
    return std::make_unique<QuickSearch>(std::move(connection));
}

QuickSearch::QuickSearch(std::unique_ptr<engine::Connection> connection)
    : m_connection(std::move(connection)) {}

QuickSearch::QuickSearch(std::unique_ptr<engine::pg::PgConnection> server)
    : m_server(std::move(server)) {}

std::unique_ptr<QuickSearch> QuickSearch::openServer(const QString &conninfo) {
    return std::make_unique<QuickSearch>(engine::pg::PgConnection::open(conninfo));
}

std::unique_ptr<QuickSearch> QuickSearch::open(const engine::Table &table) {
    if (table.isOnServer())
        return openServer(table.session().serverConnInfo(table.databaseName()));
    return openAtlas(table.tableFilePath());
}

QuickSearch::~QuickSearch() = default;

// The index's rowid equals the plant's record number, which is how a match is joined to its names.
// Sorting by rank puts the best match first, so LIMIT cuts off the weakest.
QString QuickSearch::sql() {
    return QStringLiteral("SELECT f.\"%1\", f.plant, f.Finname, f.Botname FROM %2 "
                          "JOIN %3 AS f ON f.\"%1\" = %2.rowid WHERE %2 MATCH ?1 "
                          "ORDER BY %2.rank LIMIT ?2")
        .arg(QLatin1String(data::RecordNumberColumn), QLatin1String(data::SearchIndexTable),
             QLatin1String(data::PollenTableName));
}

QList<QuickHit> QuickSearch::find(const QString &typed, int limit) {
    if (m_server)
        return findOnServer(typed, limit);
    const QString match = data::quickSearchMatch(typed);
    QList<QuickHit> hits;
    if (match.isEmpty())
        return hits;
    // The statement is prepared once and cached on the connection; the Use object holds it for
    // this search.
    engine::Statement::Use statement(m_connection->cached(sql()));
    statement->bind(1, engine::SqlValue::fromText(match.toUtf8()));
    statement->bindInt64(2, limit);
    const auto text = [&](int column) { return QString::fromUtf8(statement->value(column).bytes); };
    while (statement->step())
        hits.append({statement->int64(0), text(1), text(2), text(3)});
    return hits;
}

QList<QuickHit> QuickSearch::findOnServer(const QString &typed, int limit) {
    const QStringList words = data::searchWords(typed);
    QList<QuickHit> hits;
    if (words.isEmpty())
        return hits;
    using Transaction = engine::pg::PgConnection::Transaction;
    // The query runs inside a read-only transaction, committed once the rows have been copied into
    // hits. If the query raises, the commit is not reached.
    Transaction transaction(*m_server, Transaction::Mode::ReadOnly);
    const auto rows =
        m_server->execCached(data::serverQuickSearchSql(),
                             {engine::SqlValue::fromText(words.join(QLatin1Char(' ')).toUtf8()),
                              engine::SqlValue::fromInteger(limit)});
    for (int row = 0; row < rows.rowCount(); ++row)
        hits.append(
            {rows.integer(row, 0), rows.text(row, 1), rows.text(row, 2), rows.text(row, 3)});
    transaction.commit();
    return hits;
}

void QuickSearch::interrupt() {
    if (m_server)
        m_server->interrupt();
    else
        m_connection->interrupt();
}

} // namespace florasta::search
