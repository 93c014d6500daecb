#pragma once

#include "dialogs.h"

#include <QString>

class QWidget;

namespace florasta::platform {

// The folder a command's file dialog opens in: the folder of the file last chosen for that
// command while it still exists, else the user's documents folder (XDG), else the home folder.
// Never the program's own data folders, which the user does not see.
QString commandFolder(const QString &command);
// Remembers the folder of `chosenFile` for `command` in the Settings. Remembering is a
// convenience: a Settings store that cannot take the folder leaves the command unharmed.
void rememberCommandFolder(const QString &command, const QString &chosenFile);

// A save or open dialog for `command`, opening in its folder and remembering the one chosen.
// Empty when cancelled.
QString saveFileFor(const QString &command, QWidget *parent, FileDialogRequest request);
QString openFileFor(const QString &command, QWidget *parent, FileDialogRequest request);

} // namespace florasta::platform
