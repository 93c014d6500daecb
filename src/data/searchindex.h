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

// The FTS5 match expression for what the user typed: every word must match, in any order, each
// as a prefix, either as typed (accents and letter case ignored by the tokenizer) or folded as
// above. Empty when the text holds no letter or digit.
QString quickSearchMatch(const QString &typed);

} // namespace florasta::data
