#pragma once

#include <QString>

namespace florasta::app {

// The copy kept before the atlas is emptied: the table file's own name + ".bak", beside it.
QString backupPathFor(const QString &tableFile);

// Copies the table file to backupPathFor(tableFile), replacing an older copy only once the new
// one is complete. Raises florasta::Error, saying why, when the copy cannot be made; an older
// copy is then left as it was.
void backUpTableFile(const QString &tableFile);

} // namespace florasta::app
