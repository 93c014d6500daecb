// The text search's objects on the server. Accents are ignored through the unaccent extension,
// which a database owner may create (it is trusted).
#include "serverschema.h"

#include "data/pollenschema.h"
#include "data/searchindex.h"
#include "engine/server/pgconnection.h"

namespace florasta::server {

void createSearchObjects(PgConnection &connection) {
    connection.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS unaccent"));
    // The index's functions name the schemas they use, so neither a reader's search path nor a
    // restore that empties it changes what the index holds.
    const auto schemas = connection.exec(QStringLiteral(
        "SELECT current_schema(), n.nspname FROM pg_extension e "
        "JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = 'unaccent'"));
    for (const QString &statement : data::serverSearchDdl(schemas.text(0, 0), schemas.text(0, 1)))
        connection.exec(statement);
}

// The index is an expression index the server keeps current with every write, bulk writes
// included: there is nothing to bring in step.
void rebuildSearchIndex(PgConnection &) {}

QStringList checkSearchObjects(PgConnection &connection) {
    QStringList problems;
    const auto found =
        connection.exec(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'unaccent'"));
    if (found.rowCount() == 0)
        problems << QStringLiteral(
            "the extension unaccent, which the text search needs, is missing");
    const auto functions = connection.exec(QStringLiteral(
        "SELECT count(DISTINCT proname) FROM pg_proc WHERE proname IN ('florasta_search_words', "
        "'florasta_search_vector') AND pronamespace = (SELECT oid FROM pg_namespace WHERE "
        "nspname = current_schema())"));
    if (functions.integer(0, 0) != 2)
        problems << QStringLiteral("the text search's functions florasta_search_words and "
                                   "florasta_search_vector are missing");
    const auto index = connection.exec(
        QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND "
                       "tablename = $1 AND indexname = $2"),
        {engine::SqlValue::fromText(data::PollenTableName),
         engine::SqlValue::fromText(data::ServerSearchIndex)});
    if (index.rowCount() == 0)
        problems << QStringLiteral("the text search's index \"%1\" on \"%2\" is missing")
                        .arg(QLatin1String(data::ServerSearchIndex),
                             QLatin1String(data::PollenTableName));
    return problems;
}

} // namespace florasta::server
