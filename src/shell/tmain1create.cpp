#include "tmain1.h"

#include "atlastitle.h"

#include "app/programcontext.h"
#include "app/userfiles.h"
#include "lang/startuplanguage.h"
#include "platform/error.h"
#include "platform/settingsstore.h"
#include "platform/ui/errorreport.h"

#include <QSignalBlocker>

namespace florasta::shell {

namespace {

constexpr int PlantFieldLength = 10;

} // namespace

void TMain1::FormCreate() {
    app::RunValues &run = values();
    // The probe found the program directory already; it is the same directory the main window
    // would look up, and taking it from the probe lets a test place the program elsewhere.
    if (run.programDir.isEmpty())
        run.programDir = QStringLiteral("./");
    // Beside the program unless the start found an installed layout.
    if (run.resourceDir.isEmpty())
        run.resourceDir = run.programDir;
    if (run.userDir.isEmpty())
        run.userDir = run.programDir;
    run.version = QLatin1String(Version);
    const QString defaultDataDir = run.userDir + QStringLiteral("Pollen");
    run.dataDir = defaultDataDir;

    platform::SettingsStore settings;
    if (!settings.open()) {
        platform::reportError(
            QStringLiteral("The settings cannot be used: %1. Florasta starts with its default "
                           "settings and leaves the file as it is")
                .arg(settings.lastError()),
            this);
    }

    lang::LanguageTable table = m_context.languageTable();
    const lang::StartupLanguage language =
        lang::chooseStartupLanguage(settings, run.resourceDir, run.systemCountryCode, table);
    run.countryCode = language.countryCode;
    // Assign_lang below applies the rows; the signal only refills the hidden row list here.
    {
        const QSignalBlocker quiet(&m_context);
        m_context.setLanguageTable(std::move(table));
    }
    fillLanguageRows();
    if (language.userMessage)
        platform::reportError(*language.userMessage, this);

    run.picturePath = settings.readText(QStringLiteral("Picpath"),
                                        run.userDir + QStringLiteral("plantpicktures"));
    run.plantField = settings.readText(QStringLiteral("PlantField"), QStringLiteral("Plant"))
                         .left(PlantFieldLength);
    run.dataDir = settings.readText(QStringLiteral("Maindatadir"), defaultDataDir);
    run.sharedAtlas = settings.readText(QStringLiteral("SharedAtlas"), QString());
    settings.close();

    run.helpFile = run.resourceDir + QStringLiteral("help/pollen.hlp");
    Assign_lang();
    try {
        app::seedUserFiles(run);
    } catch (const Error &e) {
        platform::reportError(e.message(), this);
    }
    try {
        Init_DataBase();
    } catch (const Error &e) {
        platform::reportError(e.message(), this);
    }
}

void TMain1::FormShow() {
    // "Florasta 2.0" first, then the atlas in use and its plants.
    m_atlasTitle->refresh();
}

} // namespace florasta::shell
