#pragma once

#include <QString>

namespace florasta::platform {

// Where the program's files lie. Built, the programs find everything beside themselves and the
// user works in that folder too; installed, the shipped files are read-only and the user's own
// files (the atlas, extended criteria lists, saved searches) go to the user's data folder.
// Every folder ends with "/".
struct Locations {
    QString programDir;  // the running program's own folder
    QString resourceDir; // the shipped read-only files: language files, criteria, help, samples
    QString userDir;     // the files the user writes

    // Installed: the shipped files lie apart from the user's.
    bool separateUserFiles() const { return resourceDir != userDir; }
};

// The layout around `programDir`: beside the program when the language file that is always
// shipped lies there (the build folder); else `../share/florasta/` when it lies there (an
// installed program), with the user's files in `userDataDir`; else everything beside the
// program, as before.
Locations locationsFor(const QString &programDir, const QString &userDataDir);

// The user's data folder: $XDG_DATA_HOME/florasta/ (~/.local/share/florasta/).
QString userDataDirectory();

} // namespace florasta::platform
