#pragma once

#include <QString>

namespace florasta::app {

class ProgramContext;

// Atlases in folders, as the commands that make one or switch to one see them. Failures raise
// florasta::Error with a reason the user can act on.

// Whether `dir` holds an atlas file, in any letter case of its name.
bool holdsAtlas(const QString &dir);

// Makes an empty atlas in `dir` (made when missing) and returns its file. The file appears whole
// or not at all, and an atlas already there is never touched: that raises.
QString createEmptyAtlas(const QString &dir);

// The program works on the atlas of folder `dir` from now on: idle connections let go of the old
// folder's file, the alias and the table follow `dir`, a shared atlas is left, and the Settings
// name `dir` for the next start. On failure the program stays on the atlas it was on. A record
// in edit state is the caller's to settle first.
void useFolderAtlas(ProgramContext &context, const QString &dir);

} // namespace florasta::app
