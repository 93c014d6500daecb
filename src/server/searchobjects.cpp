// The text search's objects on the server. Accents are ignored through the unaccent extension,
// which a database owner may create (it is trusted).
#include "serverschema.h"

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
    const auto found =
        connection.exec(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'unaccent'"));
    if (found.rowCount() == 0)
        return {QStringLiteral("the extension unaccent, which the text search needs, is missing")};
    return {};
}

} // namespace florasta::server
