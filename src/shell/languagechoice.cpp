#include "languagechoice.h"

#include "lang/languagefiles.h"
#include "platform/error.h"
#include "platform/settingsstore.h"

#include <QFileInfo>

namespace florasta::shell {

namespace {

const QString CountryValue = QStringLiteral("Country");
const QString LangFileValue = QStringLiteral("LangFile");

} // namespace

std::optional<ChosenLanguage> readChosenLanguage(const QString &programDir,
                                                 const QString &fileName) {
    const QString path = programDir + fileName;
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const std::optional<QString> code = lang::languageFileCountryCode(fileName);
    if (!code)
        throw Error(QStringLiteral("%1 is not a language file").arg(fileName));
    ChosenLanguage chosen{path, *code, {}};
    chosen.table.loadFromFile(path);
    return chosen;
}

void rememberLanguage(platform::SettingsStore &settings, const ChosenLanguage &language) {
    // "Error" is what the start-up language reads as no file at all.
    const QString previous = settings.readText(LangFileValue, QStringLiteral("Error"));
    settings.writeText(LangFileValue, language.path);
    try {
        settings.writeText(CountryValue, language.countryCode);
    } catch (const Error &) {
        // The next start would load the new file under the old country's criteria lists.
        try {
            settings.writeText(LangFileValue, previous);
        } catch (const Error &) {
        }
        throw;
    }
}

} // namespace florasta::shell
