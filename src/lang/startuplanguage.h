#pragma once

#include <QString>

#include <optional>

namespace florasta::platform {
class SettingsStore;
}

namespace florasta::lang {

class LanguageTable;

inline constexpr auto LanguageSupportFailed = "Language support Failed";

struct StartupLanguage {
    // One to three characters naming the language in force; it names the criteria files.
    QString countryCode;
    // Set only when a named, existing language file could not be read; the caller shows it.
    std::optional<QString> userMessage;
};

// The language choice made while the main window is built, with the Settings store already open:
// a stored "LangFile" wins; on a first start (no "LangFile") the language file named after the
// country code is tried when any language file lies beside the program, and remembered in the
// Settings. Every failure of the first-start attempt is silent and leaves the built-in table,
// possibly with "LangFile" already naming a missing file so the next start does not try again.
//
// `table` holds the rows to keep when nothing is loaded (normally the built-in table).
// `programDir` ends with "/". Shows nothing; every failure ends up in the result, none is raised.
StartupLanguage chooseStartupLanguage(platform::SettingsStore &settings, const QString &programDir,
                                      const QString &systemCountryCode, LanguageTable &table);

} // namespace florasta::lang
