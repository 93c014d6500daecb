// How the record window steps through records from the keyboard, and how it tells the reader
// what each step goes through: the whole atlas (the navigator) or the plant list.
#include "plantlistmodel.h"
#include "tpollen.h"
#include "tpollenui.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "data/plantfield.h"
#include "dbwidgets/dbnavigator.h"
#include "engine/field.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "platform/ui/handlerguard.h"

#include <QListView>
#include <QShortcut>

namespace florasta::records {

namespace {

constexpr int PlantListHintRow = 402;

const QKeySequence NextInList(Qt::CTRL | Qt::Key_Down);
const QKeySequence PriorInList(Qt::CTRL | Qt::Key_Up);

} // namespace

void TPollen::bindStepKeys() {
    // Window shortcuts, not the buttons' own: a button's key waits for its pressed look, and
    // the navigator is out of sight on the picture pages, where stepping goes on.
    using B = dbwidgets::DBNavigator::Button;
    const std::pair<B, QKeySequence> steps[] = {
        {B::First, QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {B::Prior, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {B::Next, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {B::Last, QKeySequence(Qt::CTRL | Qt::Key_End)},
    };
    for (const auto &[button, key] : steps) {
        m_ui->DBNavigator->setKey(button, key);
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this,
                [this, button] { m_ui->DBNavigator->click(button); });
    }
    for (const auto &[key, step] : {std::pair{NextInList, 1}, std::pair{PriorInList, -1}}) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this, step] { StepPlantList(step); });
    }
}

void TPollen::showStepHints() {
    Ui &ui = *m_ui;
    // Beside a plant list, the navigator's steps would pass for steps through the list.
    const bool withList = ui.plants && ui.plants->rowCount() > 0;
    const QString remark = withList ? lang::text(lang::Added::RecordStepsThroughAtlas) : QString();
    using B = dbwidgets::DBNavigator::Button;
    for (const B button : {B::First, B::Prior, B::Next, B::Last})
        ui.DBNavigator->setRemark(button, remark);
    const QString keys = lang::text(lang::Added::PlantListStepKeys)
                             .arg(NextInList.toString(QKeySequence::NativeText),
                                  PriorInList.toString(QKeySequence::NativeText));
    ui.ListBox10->setToolTip(m_context.text(PlantListHintRow) + u'\n' + keys);
    ui.ListBox10->setAccessibleDescription(keys);
}

void TPollen::showPlace(bool recount) {
    engine::Table *florasta = table();
    platform::guarded(this, [&] {
        if (!florasta || !florasta->isActive() || florasta->recordNumber() < 0) {
            m_place = {};
        } else {
            const auto field = data::plantFieldNamed(m_context.values().plantField);
            const QString column = field ? data::plantFieldColumn(*field) : QStringLiteral("plant");
            m_place.plant = florasta->fieldByName(column)->asString();
            const PlantListModel *plants = m_ui->plants;
            m_place.listCount = plants ? plants->rowCount() : 0;
            m_place.listIndex = plants ? plants->rowOfRecord(florasta->recordNumber()) : -1;
            if (recount || m_place.index < 0) {
                m_place.index = florasta->recordIndex();
                m_place.count = florasta->recordCount();
            }
        }
        using lang::Added;
        setWindowTitle(recordTitle(
            m_place, {lang::text(Added::RecordOfCount), lang::text(Added::TitleListPlace),
                      lang::text(Added::TitleNotInList), lang::text(Added::TitleAtlasPlace)}));
    });
}

} // namespace florasta::records
