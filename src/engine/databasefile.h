#pragma once

#include <QString>

namespace florasta::engine {

// Checks, from the file's first 100 bytes and its size, that `path` is a whole SQLite database
// before SQLite opens it. SQLite itself would open a missing file as a new empty database and
// only notice a truncated one when it reads a lost page, long after the table was opened.
// Raises EngineError: "Table not found: <path>", "<path> is not a database file", or
// "<path> is truncated ...". A file with a hot rollback journal beside it is left to SQLite,
// which restores it on first use.
void checkTableFile(const QString &path);

// True when the rollback journal beside the table file is hot by SQLite's own rule: it exists,
// its first byte is not zero, the table file is not empty, and no writer holds the reserved lock
// on the table file. That is a change a program left unfinished: opening the file for writing
// undoes it on the first read; a read-only connection cannot, and fails every read. A journal
// whose header is still zero (its writer died before syncing it, so the table file was never
// touched) or that belongs to a live writer is not hot; SQLite ignores it, and so does this.
// Nothing is ever deleted here.
bool hasHotJournal(const QString &path);

} // namespace florasta::engine

namespace florasta::engine {

// The file of table `name` ("Floratab", "Floratab.db", any letter case) in `directory`: the
// exact name when that file exists, else a file of the directory whose name differs only in
// letter case, else the exact name (which then does not exist). Raises EngineError for an
// extension other than ".db".
QString findTableFile(const QString &directory, const QString &name);

} // namespace florasta::engine
