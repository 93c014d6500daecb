// The atlas commands beyond the data folder command: a new atlas in a folder the user picks, and
// every plant of the atlas as the record window's plant list.
#include "tmain1.h"

#include "app/folderatlas.h"
#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/table.h"
#include "grid/allplantsmodel.h"
#include "lang/addedtexts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/errorreport.h"
#include "records/pendingedit.h"
#include "records/plantlistjump.h"
#include "records/tpollen.h"

#include <QDir>

namespace florasta::shell {

namespace {

bool askYes(QWidget *parent, const QString &text) {
    using Button = platform::Dialogs::Button;
    return platform::dialogs().ask(parent, platform::applicationTitle(), text,
                                   int(Button::Yes) | int(Button::No),
                                   platform::Dialogs::Icon::Question, Button::Yes) == Button::Yes;
}

} // namespace

void TMain1::switchToFolder(const QString &dir) {
    // Closing the table for the new folder would discard a record left in edit state.
    if (m_context.hasDataModule() &&
        !records::settlePendingEdit(m_context.dataModule().Florasta(), this,
                                    lang::text(lang::Added::GoOnChangeDataFolder)))
        return;
    app::useFolderAtlas(m_context, dir);
}

void TMain1::NewAtlas1Click() {
    const QString dir = platform::dialogs().directory(
        this, m_context.text(int(lang::Added::NewAtlasFolderTitle)), values().userDir);
    if (dir.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(dir);
    // An atlas already there is never made anew: the user may have meant to open it.
    if (app::holdsAtlas(dir)) {
        if (askYes(this, lang::text(lang::Added::FolderHoldsAtlasSwitch).arg(shown)))
            switchToFolder(dir);
        return;
    }
    app::createEmptyAtlas(dir);
    if (askYes(this, lang::text(lang::Added::NewAtlasSwitch).arg(shown)))
        switchToFolder(dir);
}

bool TMain1::offerNewAtlasIn(const QString &dir) {
    if (!askYes(this,
                lang::text(lang::Added::FolderWithoutAtlasMake).arg(QDir::toNativeSeparators(dir))))
        return false;
    app::createEmptyAtlas(dir);
    return true;
}

void TMain1::AllPlants1Click() {
    data::TDataModule1 &module = m_context.dataModule();
    engine::Table &table = module.Florasta();
    module.openFlorasta();
    std::unique_ptr<grid::AllPlantsModel> plants =
        grid::AllPlantsModel::open(table, values().plantField);
    if (plants->rowCount() == 0) {
        platform::dialogs().message(this, platform::applicationTitle(),
                                    lang::text(lang::Added::AtlasHoldsNoPlant),
                                    platform::Dialogs::Icon::Information);
        return;
    }
    const records::PlantListModel *list = plants.get();
    const QString field = values().plantField;
    records::showRecordWindowWithPlantModel(
        m_context, std::move(plants),
        [&table, list, field] {
            // The plant shown stays; the list's order becomes the table's, so the navigator
            // steps through the plants as the list shows them.
            const int row =
                table.recordNumber() >= 0 ? list->rowOfRecord(table.recordNumber()) : -1;
            records::PlantListJump(table).jump(field, list->entryAt(std::max(row, 0)));
        },
        this);
}

} // namespace florasta::shell
