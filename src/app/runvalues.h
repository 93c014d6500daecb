#pragma once

#include <QString>

namespace florasta::app {

// The values the program keeps in memory for the whole run. The program start and the main
// window set them; only the commands that own a value change it.
struct RunValues {
    QString programDir;        // the program's directory, ending with "/"
    QString resourceDir;       // the shipped read-only files, ending with "/" (see Locations)
    QString userDir;           // the files the user writes, ending with "/" (see Locations)
    QString version;           // "2.0"
    QString systemCountryCode; // from the system's locale, "44" when unknown
    QString countryCode;       // one to three characters naming the language in force
    QString picturePath;       // where the record window's picture dialogs start
    QString plantField;        // the column that names a plant in lists, at most 10 characters
    QString dataDir;           // the directory that holds Floratab.db
    QString sharedAtlas;       // the server alias in use instead of dataDir; empty for the folder
    QString helpFile;          // resource directory + "help/pollen.hlp"

    // What the atlas's tables and queries are opened on: the server alias, else the folder.
    QString atlasDatabase() const { return sharedAtlas.isEmpty() ? dataDir : sharedAtlas; }
};

} // namespace florasta::app
