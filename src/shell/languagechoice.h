#pragma once

#include "lang/languagetable.h"

#include <QString>

#include <optional>

namespace florasta::platform {
class SettingsStore;
}

namespace florasta::shell {

// A language file the user chose from the pick list, read and ready to be put in force.
struct ChosenLanguage {
    QString path;        // program directory + file name
    QString countryCode; // the first three characters of the extension
    lang::LanguageTable table;
};

// Reads the chosen file. Nothing when the file has gone since the list was built; raises
// florasta::Error when it is there but cannot be read, or its name carries no country code.
std::optional<ChosenLanguage> readChosenLanguage(const QString &programDir,
                                                 const QString &fileName);

// Writes "LangFile" and "Country" for a language that has loaded, both or neither: when the
// second write fails the first is put back, and the failure is raised.
void rememberLanguage(platform::SettingsStore &settings, const ChosenLanguage &language);

} // namespace florasta::shell
