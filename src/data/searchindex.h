#pragma once

#include <QString>
#include <QStringList>

namespace florasta::engine {
class Connection;
}

namespace florasta::data {

// The text index of the atlas: one FTS5 row per plant (its rowid the record number) holding the
// three names, the comments and the eight characteristics, and the same text with æ, ø and å
// written out as ae, oe and aa, so a user without a Danish keyboard finds "Æble" by "aeble".
// Triggers on the pollen table keep it in step inside the writer's own transaction; they use
// only SQLite's built-in functions, so any SQLite tool can still write the atlas.
inline constexpr auto SearchIndexTable = "FloratabText";
// The schema step of the atlas file (PRAGMA user_version) that brings the text index.
inline constexpr int SearchIndexVersion = 1;

// The index table, its three triggers and the statement that fills it from the pollen table.
QStringList searchIndexDdl();

// Whether the atlas holds the index and all its triggers.
bool hasSearchIndex(engine::Connection &db);

// Creates (or builds again) the index when the atlas lacks it or any of its triggers, in one
// transaction that also raises user_version to at least SearchIndexVersion; no effect on an
// atlas that has it. Raises EngineError.
void ensureSearchIndex(engine::Connection &db);

// Writes æ, ø, å (either case) as ae, oe, aa: the folding the index's second column holds.
QString foldNordic(const QString &text);

// The words of a typed text as the search takes them: runs of letters, digits and combining
// marks; everything else separates words.
QStringList searchWords(const QString &typed);

// The FTS5 match expression for what the user typed: every word must match, in any order, each
// as a prefix, either as typed (accents and letter case ignored by the tokenizer) or folded as
// above. Empty when the text holds no letter or digit.
QString quickSearchMatch(const QString &typed);

// On a server atlas PostgreSQL's full-text search plays the index's part: an expression index
// over the same text, with accents removed (unaccent) and with æ, ø, å also written out, which
// the server keeps current in every writer's own transaction.
inline constexpr auto ServerSearchIndex = "FloratabText";

// The two functions the index is built on and the index itself, created in schema
// `atlasSchema`; `unaccentSchema` holds the unaccent extension.
QStringList serverSearchDdl(const QString &atlasSchema, const QString &unaccentSchema);

// The quick search on a server: $1 the words typed (searchWords) separated by blanks, $2 the
// largest number of rows. Every word must match, each as a prefix of a word of the text, best
// match first. Columns: record number, plant, local name, botanic name.
QString serverQuickSearchSql();

} // namespace florasta::data
