#pragma once

#include <QStringList>

namespace florasta::engine::pg {
class PgConnection;
}

namespace florasta::server {

// Compares the atlas layout of a server database with the one createServerLayout() makes and
// lists the differences in words ("column \"colour\" of \"Floratab\" has type text where
// character varying(60) is expected"); empty when they agree. Raises EngineError when the
// database cannot be read.
QStringList checkServerLayout(engine::pg::PgConnection &connection);

} // namespace florasta::server
