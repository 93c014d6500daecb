/*
 * Chooses the folder a file dialog starts in, runs the dialog and stores the chosen file's folder
 * under a settings value of the command's own. Reading and storing each use a short-lived store,
 * so none is held open while the user is choosing.
 */
#include "commandfolders.h"

#include "platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace florasta::platform {

namespace {

// "Export" gives "LastFolderExport"; a command whose text changes loses its remembered folder.
QString valueName(const QString &command) {
    return QStringLiteral("LastFolder") + command;
}

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

QString commandFolder(const QString &command) {
    SettingsStore settings;
    QString last;
    if (settings.open()) {
        last = settings.readText(valueName(command), QString());
        settings.close();
    }
    // The stored folder may have been deleted or unmounted since, so it is checked at each use.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : documentsFolder();
}

void rememberCommandFolder(const QString &command, const QString &chosenFile) {
    // A cancelled dialog gives an empty name, which must not replace the folder remembered
    // earlier.
    if (chosenFile.isEmpty())
        return;
    const QString folder = QFileInfo(chosenFile).absolutePath();
    try {
        SettingsStore settings;
        if (!settings.open())
            return;
        settings.writeText(valueName(command), folder);
        settings.close();
    } catch (const std::exception &) {
        // Settings that cannot be written (a read-only registry file): the next dialog opens
        // in the documents folder again.
    }
}

QString saveFileFor(const QString &command, QWidget *parent, FileDialogRequest request) {
    // Overrides whatever directory the caller put in the request; the request is a copy, so the
    // caller's own stays unchanged.
    request.directory = commandFolder(command);
    const QString chosen = dialogs().saveFile(parent, request);
    rememberCommandFolder(command, chosen);
    return chosen;
}

QString openFileFor(const QString &command, QWidget *parent, FileDialogRequest request) {
    request.directory = commandFolder(command);
    const QString chosen = dialogs().openFile(parent, request);
    rememberCommandFolder(command, chosen);
    return chosen;
}

} // namespace florasta::platform
