#pragma once

struct sqlite3;

namespace florasta::engine {

// Replaces SQLite's upper() and lower(), which fold ASCII letters only, with versions that fold
// every letter (æ -> Æ, ü -> Ü; ß becomes "SS"). They are registered as not deterministic on
// purpose: SQLite then refuses them in an index expression, and an index built on them would
// look corrupt to any other program opening the file with the built-in functions.
void registerTextFunctions(sqlite3 *db);

} // namespace florasta::engine
