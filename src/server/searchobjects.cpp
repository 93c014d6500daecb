// The text search's objects on the server. Accents are ignored through the unaccent extension,
// which a database owner may create (it is trusted).
#include "serverschema.h"

#include "engine/server/pgconnection.h"

namespace florasta::server {

void createSearchObjects(PgConnection &connection) {
    connection.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS unaccent"));
}

void rebuildSearchIndex(PgConnection &) {}

} // namespace florasta::server
