#pragma once

struct sqlite3;

namespace florasta::engine {

enum class Determinism { NotDeterministic, Deterministic };

// Replaces SQLite's upper() and lower(), which fold ASCII letters only, with versions that fold
// every letter (æ -> Æ, ü -> Ü; ß becomes "SS").
//
// On connections that write tables they are registered as not deterministic: SQLite then
// refuses them in an index expression, and an index built on them would look corrupt to any
// other program opening the file with the built-in functions. A search connection cannot write
// (it creates no index), so there they are deterministic, and SQLite computes a constant
// argument such as Upper("%BROWN%") once instead of once per row.
void registerTextFunctions(sqlite3 *db, Determinism determinism);

} // namespace florasta::engine
