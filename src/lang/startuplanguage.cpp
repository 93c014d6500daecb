#include "startuplanguage.h"

#include "languagefiles.h"
#include "languagetable.h"

#include "platform/error.h"
#include "platform/settingsstore.h"

#include <QFileInfo>

namespace florasta::lang {

namespace {

const QString CountryValue = QStringLiteral("Country");
const QString LangFileValue = QStringLiteral("LangFile");
// What an absent "LangFile" reads as; a stored "Error" means "none" just the same.
const QString NoLangFile = QStringLiteral("Error");

int wholeNumber(const QString &text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number : 0;
}

} // namespace

StartupLanguage chooseStartupLanguage(platform::SettingsStore &settings, const QString &programDir,
                                      const QString &systemCountryCode, LanguageTable &table) {
    const int storedCountry = settings.readNumber(CountryValue, 0);
    const QString countryText =
        storedCountry != 0 ? QString::number(storedCountry) : systemCountryCode;

    StartupLanguage result;
    result.countryCode = countryText.left(3);
    const int countryNumber = wholeNumber(result.countryCode);

    QString langFile = settings.readText(LangFileValue, NoLangFile);
    if (langFile == NoLangFile)
        langFile.clear();

    if (!langFile.isEmpty()) {
        // A remembered file that has gone away is not worth a message; one that is there but
        // cannot be read is, since the user chose it.
        if (QFileInfo::exists(langFile)) {
            try {
                table.loadFromFile(langFile);
            } catch (const Error &) {
                result.userMessage = QString::fromLatin1(LanguageSupportFailed);
            }
        }
        return result;
    }

    if (languageFileNames(programDir).isEmpty())
        return result;

    // First start. The order matters: "LangFile" is written before the load, so a missing file
    // for this country is remembered and not tried again, while "Country" is only written once
    // the language really is in force.
    const QString numberText = QString::number(countryNumber);
    try {
        const QString path = programDir + languageFileName(numberText);
        settings.writeText(LangFileValue, path);
        table.loadFromFile(path);
        settings.writeNumber(CountryValue, countryNumber);
        result.countryCode = numberText.left(3);
    } catch (const Error &) {
        // Silent by design: the built-in table is a complete language.
    }
    return result;
}

} // namespace florasta::lang
