#include "tmain1.h"

#include "lang/startuplanguage.h"
#include "platform/error.h"
#include "platform/errorreport.h"
#include "platform/settingsstore.h"

namespace florasta::shell {

namespace {

constexpr int PlantFieldLength = 10;

} // namespace

void TMain1::FormCreate() {
    // The probe found the program directory already; it is the same directory the main window
    // would look up, and taking it from the probe lets a test place the program elsewhere.
    if (m_values.programDir.isEmpty())
        m_values.programDir = QStringLiteral("./");
    m_values.version = QLatin1String(Version);
    const QString defaultDataDir = m_values.programDir + QStringLiteral("Pollen");
    m_values.dataDir = defaultDataDir;

    platform::SettingsStore settings;
    if (!settings.open()) {
        platform::reportError(
            QStringLiteral("The settings cannot be used: %1. Florasta starts with its default "
                           "settings and leaves the file as it is")
                .arg(settings.lastError()),
            this);
    }

    lang::LanguageTable table = m_table;
    const lang::StartupLanguage language = lang::chooseStartupLanguage(
        settings, m_values.programDir, m_values.systemCountryCode, table);
    m_values.countryCode = language.countryCode;
    setTable(std::move(table));
    if (language.userMessage)
        platform::reportError(*language.userMessage, this);

    m_values.picturePath = settings.readText(
        QStringLiteral("Picpath"), m_values.programDir + QStringLiteral("plantpicktures"));
    m_values.plantField = settings.readText(QStringLiteral("PlantField"), QStringLiteral("Plant"))
                              .left(PlantFieldLength);
    m_values.dataDir = settings.readText(QStringLiteral("Maindatadir"), defaultDataDir);
    settings.close();

    m_values.helpFile = m_values.programDir + QStringLiteral("help/pollen.hlp");
    Assign_lang();
    try {
        Init_DataBase();
    } catch (const Error &e) {
        platform::reportError(e.message(), this);
    }
}

void TMain1::FormShow() {
    setWindowTitle(QStringLiteral("Florasta ") + m_values.version);
}

} // namespace florasta::shell
