#include "lang/addedtexts.h"
#include "tmain1.h"

#include "taboutbox.h"
#include "tplantdlg.h"
#include "tpollendlg.h"

#include "app/atlasoperations.h"
#include "app/folderatlas.h"
#include "app/programcontext.h"
#include "app/sharedatlas.h"
#include "data/datamodule.h"
#include "engine/session.h"
#include "platform/error.h"
#include "platform/settingsstore.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/helpviewer.h"
#include "records/pendingedit.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

// The configuration commands of the main window: picture path, plant field, data directory,
// emptying the atlas, help contents and the About box.
namespace florasta::shell {

namespace {

constexpr int PlantFieldLength = 10;

void writeSetting(const QString &name, const QString &value) {
    platform::SettingsStore settings;
    settings.open(); // when it cannot be used, the write below raises the reason
    settings.writeText(name, value);
    settings.close();
}

QString withTrailingSeparator(const QString &dir) {
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

} // namespace

void TMain1::Picturepath1Click() {
    Tpollendlg dialog(m_context, this);
    const auto *item = findChild<QAction *>(QStringLiteral("Picturepath1"));
    dialog.setWindowTitle(m_context.text(item->property("tag").toInt()));
    if (platform::dialogs().runModal(&dialog) != QDialog::Accepted)
        return;
    const QString dir = withTrailingSeparator(dialog.directory());
    writeSetting(QStringLiteral("Picpath"), dir);
    values().picturePath = dir;
}

void TMain1::Plantfield1Click() {
    TPlantDlg dialog(m_context, this);
    if (platform::dialogs().runModal(&dialog) != QDialog::Accepted)
        return;
    const QString field = dialog.plantField();
    writeSetting(QStringLiteral("PlantField"), field);
    values().plantField = field.left(PlantFieldLength);
}

void TMain1::Change1Click() {
    // An idle connection would keep the old folder's table file in use.
    m_context.session().dropConnections();
    OpenDialog1.directory = values().userDir;
    OpenDialog1.filter = QStringLiteral("Database DB(FLORATAB.DB)|FLORATAB.DB");
    // A folder without an atlas is offered one below, rather than refused by the dialog.
    OpenDialog1.mustExist = false;
    const QString chosen = platform::dialogs().openFile(this, OpenDialog1);
    if (!chosen.isEmpty()) {
        const QFileInfo file(chosen);
        const QString chosenDir = withTrailingSeparator(file.absolutePath());
        if (!app::holdsAtlas(chosenDir) && !offerNewAtlasIn(chosenDir))
            return;
        OpenDialog1.fileName = file.fileName();
        // On failure the program stays on the folder in use, and "Maindatadir" keeps naming it.
        switchToFolder(chosenDir);
    }
    writeSetting(QStringLiteral("Maindatadir"), values().dataDir);
}

void TMain1::Newdatabase1Click() {
    app::SharedAtlas::requireFolderAtlas(m_context);
    if (platform::dialogs().ask(
            this, QStringLiteral("Confirm"), QStringLiteral("Sure?? All data will be cleared!!!"),
            int(platform::Dialogs::Button::Yes) | int(platform::Dialogs::Button::No),
            platform::Dialogs::Icon::Question,
            // Enter must not empty the atlas: emptying takes a deliberate Yes.
            platform::Dialogs::Button::No) != platform::Dialogs::Button::Yes)
        return;
    // A record being edited is posted first, so the copy holds it too.
    if (!records::settlePendingEdit(m_context.dataModule().Florasta(), this,
                                    lang::text(lang::Added::GoOnEmptyAtlas)))
        return;
    const app::AtlasOperations::Emptied emptied = app::AtlasOperations(m_context).emptyAtlas();
    // Where to get the records back.
    const QString backup = QDir::toNativeSeparators(emptied.backup);
    QString text = lang::text(lang::Added::AtlasEmptiedBackup).arg(backup);
    if (!emptied.copied) {
        text = QFileInfo::exists(emptied.backup)
                   ? lang::text(lang::Added::AtlasHeldNoRecordBackupKept).arg(backup)
                   : lang::text(lang::Added::AtlasHeldNoRecord);
    }
    platform::dialogs().message(this, platform::applicationTitle(), text,
                                platform::Dialogs::Icon::Information);
}

void TMain1::Init_DataBase() {
    app::AtlasOperations(m_context).pointAt(values().dataDir);
}

void TMain1::Contents1Click() {
    platform::showHelpContents(values().helpFile);
}

void TMain1::About1Click() {
    TAboutBox box(m_context, this);
    platform::dialogs().runModal(&box);
}

} // namespace florasta::shell
