#pragma once

#include <QString>
#include <QStringList>

namespace florasta::engine::pg {
class PgConnection;
}

namespace florasta::server {

using engine::pg::PgConnection;

// An atlas on a server is one PostgreSQL database holding the tables an atlas file holds, by the
// same names and letter case: the pollen table with a row version for the changed-by-another-user
// check, the thumbnails, the measurement and sample tables, and AtlasInfo, which says which
// layout the database has (what PRAGMA user_version says in a file).
inline constexpr auto AtlasInfoTable = "AtlasInfo";
inline constexpr auto RowVersionColumn = "RowVersion";
inline constexpr int ServerLayoutVersion = 1;

// "\"name\"": identifiers keep their letter case on the server only when quoted.
QString quoted(const QString &identifier);
QString quoted(const char *identifier);

// The tables of the layout, in the order they are created (what refers to another comes after it).
QStringList serverTables();

// The statements that create the layout in an empty database.
QStringList serverLayoutDdl();

// Whether the database holds any table of the layout.
bool hasServerLayout(PgConnection &connection);

// Creates the layout and the search objects. Refuses (EngineError, nothing created) a database
// that already holds any table of the layout, so a second call never mixes two layouts or hides
// one that differs. Runs in the caller's transaction when there is one, in its own otherwise.
void createServerLayout(PgConnection &connection);

// Sets each identity column's next number past the largest in its table and at least to
// `nextRecord` for the pollen table's record numbers, after rows were written with numbers of
// their own.
void moveSequencesPastRows(PgConnection &connection, qint64 nextRecord = 1);

// The hooks of the text search on the server (searchobjects.cpp), each run in the caller's
// transaction. createSearchObjects() makes what the search needs while the layout is created;
// rebuildSearchIndex() brings the search's data in step after rows were written in bulk;
// checkSearchObjects() lists what is missing or differs, for checkServerLayout(). The search
// keeps to objects of its own (tables, functions, triggers, indexes): the layout's tables keep
// their columns, which the layout check compares one by one.
void createSearchObjects(PgConnection &connection);
void rebuildSearchIndex(PgConnection &connection);
QStringList checkSearchObjects(PgConnection &connection);

} // namespace florasta::server
