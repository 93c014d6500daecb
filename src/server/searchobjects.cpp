// The text search's objects on the server. Accents are ignored through the unaccent extension,
// which a database owner may create (it is trusted).
#include "serverschema.h"

#include "engine/server/pgconnection.h"

namespace florasta::server {

void createSearchObjects(PgConnection &connection) {
    connection.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS unaccent"));
}

void rebuildSearchIndex(PgConnection &) {}

QStringList checkSearchObjects(PgConnection &connection) {
    const auto found =
        connection.exec(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'unaccent'"));
    if (found.rowCount() == 0)
        return {QStringLiteral("the extension unaccent, which the text search needs, is missing")};
    return {};
}

} // namespace florasta::server
