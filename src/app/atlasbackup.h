#pragma once

#include <QDateTime>
#include <QString>

namespace florasta::app {

// How many dated older copies stay beside the newest one.
constexpr int KeptOlderBackups = 5;

// The newest copy kept before the atlas is emptied: the table file's own name + ".bak", beside
// it.
QString backupPathFor(const QString &tableFile);
// An older copy, named after the minute it was made: "Floratab.db.2026-12-15T10-30.bak".
QString datedBackupPathFor(const QString &tableFile, const QDateTime &made);

// Copies the table file to backupPathFor(tableFile). A copy already there is first kept under
// its dated name, and of the dated copies only the KeptOlderBackups newest stay. Raises
// florasta::Error, saying why, when the copy cannot be made; the older copies are then left
// where they are.
void backUpTableFile(const QString &tableFile);

} // namespace florasta::app
