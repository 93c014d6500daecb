#include "tmain1.h"

#include "atlasbackup.h"
#include "taboutbox.h"
#include "tplantdlg.h"
#include "tpollendlg.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/databasefile.h"
#include "engine/session.h"
#include "platform/error.h"
#include "platform/settingsstore.h"
#include "platform/ui/helpviewer.h"

#include <QAction>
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
    OpenDialog1.directory = values().programDir;
    OpenDialog1.filter = QStringLiteral("Database DB(FLORATAB.DB)|FLORATAB.DB");
    OpenDialog1.mustExist = true;
    const QString chosen = platform::dialogs().openFile(this, OpenDialog1);
    if (!chosen.isEmpty()) {
        const QFileInfo file(chosen);
        OpenDialog1.fileName = file.fileName();
        const QString previous = values().dataDir;
        values().dataDir = withTrailingSeparator(file.absolutePath());
        try {
            Init_DataBase();
        } catch (const Error &) {
            // Stay on the folder in use: the table and the alias go back to it, and
            // "Maindatadir" keeps naming it.
            values().dataDir = previous;
            try {
                Init_DataBase();
            } catch (const Error &) {
            }
            throw;
        }
    }
    writeSetting(QStringLiteral("Maindatadir"), values().dataDir);
}

void TMain1::Newdatabase1Click() {
    if (platform::dialogs().ask(
            this, QStringLiteral("Confirm"), QStringLiteral("Sure?? All data will be cleared!!!"),
            int(platform::Dialogs::Button::Yes) | int(platform::Dialogs::Button::No)) !=
        platform::Dialogs::Button::Yes)
        return;
    engine::Table &table = m_context.dataModule().Florasta();
    // A record being edited is posted first, as emptying would, so the copy holds it too.
    if (table.isActive())
        table.checkBrowseMode();
    const QString file = table.tableFilePath();
    engine::checkTableFile(file);
    backUpTableFile(file);
    table.emptyTable();
}

void TMain1::Contents1Click() {
    platform::showHelpContents(values().helpFile);
}

void TMain1::About1Click() {
    TAboutBox box(m_context, this);
    platform::dialogs().runModal(&box);
}

} // namespace florasta::shell
