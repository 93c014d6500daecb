/*
 * Reads the database engine's settings from the registry, shows them in the window and writes back
 * what the user changes. FormShow loads the values into the form's members; the browse handlers
 * start their dialogs from those members, write the choice and read it back for display. All
 * handlers share one Registry object with a single current key, so each opens the key it needs
 * from the root and closes it on leaving. Errors are reported in the status line and a message, or
 * passed on to the guard around the handler.
 */
#include "mainform.h"
#include "pathparts.h"

#include "platform/ui/errorreport.h"
#include "platform/ui/handlerguard.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>

#include <optional>

namespace florasta::regedit {

using platform::Dialogs;
using platform::Registry;
using platform::RegistryError;

namespace {

// This and the next two values live under EngineKey, while LanguagePathValue lives under
// LanguageKey.
const QString ConfigFileValue = QStringLiteral("CONFIGFILE01");
const QString DllPathValue = QStringLiteral("DLLPATH");
const QString SaveConfigValue = QStringLiteral("SaveConfig");
const QString LanguagePathValue = QStringLiteral("BLAPIPATH");

// Handlers may run while another has a key open (ticking chkSave inside FormShow runs
// chkSaveClick), so every key is opened from the root, never relative to the open one.
bool openFromRoot(Registry &registry, const QString &path) {
    // The leading backslash makes the path absolute: SOFTWARE\X is opened as \SOFTWARE\X. A key
    // that does not open is reported by a false result.
    return registry.openKey(QLatin1Char('\\') + path, false, Registry::Access::Full);
}

// No key stays open between handlers, whichever way a handler leaves.
auto keyClosedAtExit(Registry &registry) {
    // Keep the result in a named variable, because a discarded guard would close the key at once.
    // It holds a reference, so the Registry must outlive it.
    return qScopeGuard([&registry] { registry.closeKey(); });
}

} // namespace

// Creates the object on first use, so a handler also works before FormShow or after FormDestroy.
Registry &TMainForm::registry() {
    if (!m_registry)
        m_registry = std::make_unique<Registry>(platform::RootKey::LocalMachine);
    return *m_registry;
}

void TMainForm::showError(const QString &message) {
    platform::dialogs().message(this, platform::applicationTitle(), message, Dialogs::Icon::None);
}

// Runs each time the program shows the window, so it resets both dialog requests and reads
// everything afresh.
void TMainForm::FormShow() {
    platform::guarded(this, [this] {
        DLLBrowse = {};
        DLLBrowse.fileName = QStringLiteral("Idapi32.dll");
        DLLBrowse.filter = QStringLiteral("BDE32 DLLs (*.dll)|*.DLL|All Files (*.*)|*.*");
        DLLBrowse.title = QStringLiteral("Find Borland Database Engine 32-Bit Core DLLs");
        // A name that does not exist may be chosen; Button2Click then asks before using it.
        DLLBrowse.mustExist = false;

        CfgBrowse = {};
        CfgBrowse.fileName = QStringLiteral("Idpai32.cfg");
        CfgBrowse.filter =
            QStringLiteral("BDE32 Configuration File (*.cfg)|*.CFG|All Files (*.*)|*.*");
        CfgBrowse.title = QStringLiteral("Find BDE32 Configuration File");
        CfgBrowse.mustExist = false;

        try {
            m_registry = std::make_unique<Registry>(platform::RootKey::LocalMachine);
            const auto closer = keyClosedAtExit(*m_registry);
            if (openFromRoot(*m_registry, EngineKey)) {
                m_cfgPath = m_registry->readString(ConfigFileValue);
                m_dllPath = m_registry->readString(DllPathValue);
                m_saveConfig = m_registry->readString(SaveConfigValue);
                // This must stay the last use of the open key. If the tick changes, chkSaveClick
                // runs at once on the same Registry, opens the key for itself and closes it on
                // leaving. A stored "win32" on an unticked box, for example, ticks it and is
                // written back as "WIN32".
                chkSave->setChecked(m_saveConfig.toUpper() == QLatin1String("WIN32"));
            } else if (m_registry->lastFailure() == Registry::Failure::Unusable) {
                // A damaged or locked file is no missing key: the user needs the real reason.
                throw RegistryError(m_registry->lastError());
            } else {
                platform::dialogs().beep();
                showError(QStringLiteral("(The registry program could not find existing registry "
                                         "entries for BDE initialization."));
                m_cfgPath = QStringLiteral("Not yet defined");
                m_dllPath = m_cfgPath;
            }
            setStatus(QStringLiteral("Registry opened"));
        } catch (const Error &error) {
            setStatus(QStringLiteral("Open failed. ") + error.message());
            showError(error.message());
        }
        // Runs after a failure too, when the boxes show whatever the members held last.
        showPaths();
    });
}

void TMainForm::Button1Click() {
    platform::guarded(this, [this] {
        // The path as read, not as the box shows it: lower case names another directory here.
        CfgBrowse.directory = directoryPart(m_cfgPath);
        const QString chosen = platform::dialogs().openFile(this, CfgBrowse);
        // An empty name means the dialog was cancelled, and nothing has been opened or written by
        // then.
        if (chosen.isEmpty())
            return;

        Registry &reg = registry();
        const auto closer = keyClosedAtExit(reg);
        try {
            openFromRoot(reg, EngineKey);
            reg.writeString(ConfigFileValue, chosen);
            // Read back so that the box and the next dialog start from what the registry now
            // holds.
            m_cfgPath = reg.readString(ConfigFileValue);
            CfgPath->setText(m_cfgPath.toLower());
            setStatus(QStringLiteral("Configuration file path set"));
        } catch (const Error &error) {
            showError(error.message());
            setStatus(QStringLiteral("Error setting configuration file path"));
        }
    });
}

void TMainForm::Button2Click() {
    platform::guarded(this, [this] {
        // The stored DLL path is already a directory, unlike the configuration path, which names a
        // file and has to be cut first.
        DLLBrowse.directory = m_dllPath;
        const QString chosen = platform::dialogs().openFile(this, DLLBrowse);
        if (chosen.isEmpty())
            return;

        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Puts the cursor back on every way out, including the early return and an exception from
        // SetCoreDllPath.
        const auto hourglass = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const QString directory = directoryPart(chosen);
        if (QFileInfo::exists(chosen)) {
            SetCoreDllPath(directory);
            return;
        }
        const auto answer = platform::dialogs().ask(
            this, QStringLiteral("Confirm"),
            QStringLiteral("IDAPI32.DLL does not exist in path: %1.  Do you want to set the DLL "
                           "path anyways")
                .arg(directory),
            int(Dialogs::Button::Yes) | int(Dialogs::Button::No), Dialogs::Icon::Question);
        if (answer == Dialogs::Button::Yes)
            SetCoreDllPath(directory);
    });
}

// Works through two keys in turn: DLLPATH under EngineKey, then every value under LanguageKey.
// `directory` must end in a separator, because file names are appended to it directly. DLLPATH is
// written before the second key is opened, so it keeps its new text if that key does not open.
void TMainForm::SetCoreDllPath(const QString &directory) {
    Registry &reg = registry();
    const auto closer = keyClosedAtExit(reg);

    if (!openFromRoot(reg, EngineKey)) {
        setStatus(QStringLiteral("Error setting BDE Core DLL path"));
        throw RegistryError(QStringLiteral("Could not open registry entry: ") + EngineKey);
    }
    reg.writeString(DllPathValue, directory);
    reg.closeKey();

    if (!openFromRoot(reg, LanguageKey)) {
        setStatus(QStringLiteral("Error setting BDE Core DLL path"));
        throw RegistryError(QStringLiteral("Could not open registry entry: ") + LanguageKey);
    }
    try {
        // Every language library moves in one write, so no other program ever sees half of
        // them moved.
        Registry::Update update(reg);
        // Holds the first error so that the loop ends but the commit below still runs.
        std::optional<RegistryError> failure;
        try {
            const QStringList names = reg.valueNames();
            for (const QString &name : names) {
                // BLAPIPATH holds the directory itself; the other values hold a library's path, of
                // which only the file name is kept. With directory C:\NEW\, a value C:\OLD\A.DLL
                // becomes C:\NEW\A.DLL.
                if (name.compare(LanguagePathValue, Qt::CaseInsensitive) == 0) {
                    reg.writeString(LanguagePathValue, directory);
                } else {
                    const QString library = fileNamePart(reg.readString(name));
                    reg.writeString(name, directory + library);
                }
            }
        } catch (const Error &error) {
            failure.emplace(error.message());
        }
        // Values moved before a failure keep their new text.
        update.commit();
        // Thrown only after the commit, and caught by the handler just below, which shows the
        // message.
        if (failure)
            throw *failure;
        setStatus(QStringLiteral("BDE Core DLL path set"));
    } catch (const Error &error) {
        setStatus(QStringLiteral("Error setting BDE Core DLL path"));
        showError(error.message());
    }

    // The language key is still open here and has to give way to the engine key, from which the
    // path is read back.
    reg.closeKey();
    if (!openFromRoot(reg, EngineKey))
        throw RegistryError(QStringLiteral("Error re-opening registry key"));
    m_dllPath = reg.readString(DllPathValue);
    DLLPath->setText(m_dllPath.toLower());
    reg.closeKey();
    setStatus(QStringLiteral("BDE core DLL path set"));
}

// Called for clicks and for ticks set by FormShow alike. It stores WIN32 or WIN31, and since
// FormShow ticks the box for WIN32 alone, either state comes back as it was saved.
void TMainForm::chkSaveClick() {
    platform::guarded(this, [this] {
        Registry &reg = registry();
        const auto closer = keyClosedAtExit(reg);
        openFromRoot(reg, EngineKey);
        reg.writeString(SaveConfigValue,
                        chkSave->isChecked() ? QStringLiteral("WIN32") : QStringLiteral("WIN31"));
    });
}

// The destructor calls this too, so a second call must do no harm: it finds no object and returns.
void TMainForm::FormDestroy() {
    if (!m_registry)
        return;
    m_registry->closeKey();
    m_registry.reset();
}

} // namespace florasta::regedit
