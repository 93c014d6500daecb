#include "tmain1.h"

#include "app/atlasoperations.h"
#include "app/programcontext.h"
#include "app/sharedatlas.h"
#include "data/datamodule.h"
#include "data/pollenschema.h"
#include "engine/session.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "legacy/legacycommand.h"
#include "platform/settingsstore.h"
#include "platform/ui/errorreport.h"
#include "records/pendingedit.h"
#include "transfer/csvcommands.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace florasta::shell {

void TMain1::ExportCsv1Click() {
    engine::Table &table = m_context.dataModule().Florasta();
    // A record being edited is posted first, so the export holds what the user sees.
    if (!records::settlePendingEdit(table, this))
        return;
    transfer::exportCsvCommand(this, engine::AtlasLink::addressOf(table), values().dataDir);
}

void TMain1::ImportCsv1Click() {
    engine::Table &table = m_context.dataModule().Florasta();
    if (!records::settlePendingEdit(table, this))
        return;
    if (transfer::importCsvCommand(this, engine::AtlasLink::addressOf(table), values().dataDir) &&
        table.isActive())
        table.refresh();
}

void TMain1::ImportLegacy1Click() {
    const QString folder = legacy::importLegacyCommand(this, values().userDir);
    if (folder.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(folder);
    if (platform::dialogs().ask(this, platform::applicationTitle(),
                                lang::text(lang::Added::LegacySwitchQuestion).arg(shown),
                                int(platform::Dialogs::Button::Yes) |
                                    int(platform::Dialogs::Button::No),
                                platform::Dialogs::Icon::Question,
                                platform::Dialogs::Button::Yes) != platform::Dialogs::Button::Yes)
        return;
    // As the data folder command does: a record in edit state is settled, the old folder's
    // table let go, and on failure the program stays where it was.
    switchToFolder(folder);
}

} // namespace florasta::shell
