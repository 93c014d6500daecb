/*
 * Runs the picture grid as a modal dialog over a model whose rows are chosen before the window is
 * built. Choosing a plant opens the record window on it: over the whole table when the grid shows
 * all plants, otherwise with the grid's rows as its plant list. When that window closes, the grid
 * is read again and moves to the record the table then stands on. The constructor sets no visible
 * texts, so Assign_lang() has to be called before the dialog is shown.
 */
#include "tpicturegrid.h"

#include "gridrecords.h"
#include "lazythumbnails.h"
#include "picturegriddelegate.h"
#include "picturegridmodel.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "lang/plural.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/screencentre.h"
#include "records/picturepage.h"
#include "records/plantlistchoice.h"
#include "records/plantlistjump.h"
#include "records/tpollen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace florasta::grid {

namespace {

using lang::Added;
using records::PictureKind;

// The box's entries: the record window's picture pages, named as its tabs are.
struct Page {
    PictureKind kind;
    const char *column;
};
// The order here is the order of the box's entries: PollenEntry and the loop in Assign_lang() both
// count on it.
constexpr Page Pages[] = {{PictureKind::Plant, "PlantPic"},
                          {PictureKind::Flower, "FlowerPic"},
                          {PictureKind::Pollen, "PollenPic"},
                          {PictureKind::Drawing, "Pollendraw"}};
constexpr int PageNamesRow = 364; // the Data page's name; the picture pages' follow
constexpr int PollenEntry = 2;    // a pollen atlas: the grains side by side to begin with

} // namespace

// The delegate takes its side from the model, so `m_model` must be initialised before
// `m_delegate`. The released model belongs to the dialog once its parent is set below.
TPictureGrid::TPictureGrid(app::ProgramContext &context, std::unique_ptr<PictureGridModel> model,
                           QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_model(model.release())
    , m_delegate(new PictureGridDelegate(m_model->thumbnails().side(), this)) {
    setObjectName(QStringLiteral("PictureGrid"));
    platform::setHelpPage(this, QStringLiteral("picturegrid.html"));
    m_model->setParent(this);

    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("PictureGridPageLabel"));
    m_page = new QComboBox(this);
    m_page->setObjectName(QStringLiteral("PictureGridPage"));
    m_pageLabel->setBuddy(m_page);
    // Entries start without a text, which Assign_lang() fills in; the column name travels as the
    // entry's data.
    for (const Page &page : Pages)
        m_page->addItem(QString(), QLatin1String(page.column));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("PictureGridStatus"));

    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("PictureGridView"));
    m_view->setViewMode(QListView::IconMode);
    m_view->setMovement(QListView::Static);
    m_view->setResizeMode(QListView::Adjust);
    // Lets the view measure one cell for all of them, which holds because cellSize() depends on
    // the font and the side, not on the row.
    m_view->setUniformItemSizes(true);
    m_view->setWrapping(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setDragEnabled(false);
    m_view->setItemDelegate(m_delegate);
    m_view->setGridSize(m_delegate->cellSize(font()));
    m_view->setIconSize(QSize(m_model->thumbnails().side(), m_model->thumbnails().side()));
    m_view->setModel(m_model);
    // Tab then leaves the view for the next control instead of stepping from cell to cell.
    m_view->setTabKeyNavigation(false);

    auto *top = new QHBoxLayout;
    top->addWidget(m_pageLabel);
    top->addWidget(m_page);
    top->addStretch(1);
    top->addWidget(m_status);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    resize(820, 620);
    platform::centreOnScreen(this);

    // Chosen before the signal is connected, so PageChanged() does not run for it and the column
    // is handed to the model directly.
    m_page->setCurrentIndex(PollenEntry);
    m_model->setPictureColumn(m_page->currentData().toString());
    connect(m_page, &QComboBox::currentIndexChanged, this, &TPictureGrid::PageChanged);
    records::followPlantChoice(m_view, [this] { OpenChosen(); });
    connect(&m_context, &app::ProgramContext::languageChanged, this, &TPictureGrid::Assign_lang);
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0));
    m_view->setFocus(Qt::OtherFocusReason);
}

TPictureGrid::~TPictureGrid() = default;

void TPictureGrid::Assign_lang() {
    setWindowTitle(lang::text(Added::PictureGridTitle));
    m_pageLabel->setText(lang::text(Added::PictureGridPageLabel));
    // The ampersand only marks the label's shortcut letter and has no place in a spoken name.
    m_page->setAccessibleName(QString(m_pageLabel->text()).remove(u'&'));
    // Entry i was made from Pages[i], so its kind, counted on from the Data page's row, finds the
    // tab's name.
    for (int i = 0; i < m_page->count(); ++i)
        m_page->setItemText(i, m_context.text(PageNamesRow + int(Pages[i].kind)));
    m_view->setAccessibleName(lang::text(Added::PictureGridPlants));
    m_view->setToolTip(lang::text(Added::PictureGridHint));
    m_view->setAccessibleDescription(m_view->toolTip());
    m_delegate->setTexts(lang::text(Added::PictureNone), lang::text(Added::PictureCannotBeShown));
    // The delegate's texts are unknown to the model, so no change signal would repaint the cells.
    m_view->viewport()->update();
    showCount();
}

void TPictureGrid::showCount() {
    // The count is used twice: to choose the wording and to fill in the number.
    m_status->setText(
        lang::countText(m_model->rowCount(), Added::PictureGridCountOne, Added::PictureGridCount)
            .arg(m_model->rowCount()));
}

void TPictureGrid::PageChanged(int index) {
    platform::guarded(this, [&] { m_model->setPictureColumn(m_page->itemData(index).toString()); });
}

void TPictureGrid::OpenChosen() {
    platform::guarded(this, [this] {
        if (m_model->rowCount() == 0)
            return;
        // With no current cell the row is -1, which is taken as the first plant.
        const int row = std::max(0, m_view->currentIndex().row());
        if (m_model->showsAll())
            openOverTable(row);
        else
            openWithPlantList(row);
    });
}

void TPictureGrid::openOverTable(int row) {
    // A list of every plant would not serve as a plant list: the record window opens over the
    // table, under the index of the names the grid is ordered by, so it steps in the same order.
    openRecord(row, {});
}

void TPictureGrid::openWithPlantList(int row) {
    // This needs the name of every row, not just those in view, so pages not held are read here:
    // up to three for 300 rows. The plants keep the grid's order.
    QList<records::PlantEntry> plants;
    for (int i = 0; i < m_model->rowCount(); ++i)
        plants.append({m_model->index(i).data().toString(), m_model->recordAt(i)});
    openRecord(row, plants);
}

void TPictureGrid::openRecord(int row, const QList<records::PlantEntry> &plants) {
    const records::PlantEntry chosen(m_model->index(row).data().toString(), m_model->recordAt(row));
    data::TDataModule1 &module = m_context.dataModule();
    // Built before the jump but shown only if the plant is found; on the early return it is
    // destroyed unseen.
    records::TPollen window(m_context, this);
    window.Assign_lang();
    // An empty list stands for "no plant list" and leaves the window over the table.
    if (!plants.isEmpty())
        window.setPlantList(plants);
    module.openFlorasta();
    if (!records::PlantListJump(module.Florasta()).jump(m_context.values().plantField, chosen)) {
        // Another program deleted the plant since the grid was read: the search then stands on
        // a neighbour, which must not open in its place.
        platform::dialogs().message(this, windowTitle(),
                                    lang::text(Added::PlantRecordGone).arg(chosen.name),
                                    platform::Dialogs::Icon::Information);
        if (m_model->showsAll()) {
            m_model->reload();
        } else {
            // reload() would keep a given set's rows, so the missing record is taken out of a copy
            // by hand and the rest shown as a new set.
            std::vector<qint64> left = m_model->records();
            left.erase(left.begin() + row);
            m_model->showRecords(std::move(left));
        }
        showCount();
        // The cell that moved up into the gap becomes current. If row 9 of 10 was removed, min(9,
        // 8) gives the new last row; an emptied grid gives -1 and has no current cell.
        const int kept = std::min(row, m_model->rowCount() - 1);
        if (kept >= 0)
            m_view->setCurrentIndex(m_model->index(kept));
        return;
    }
    platform::dialogs().runModal(&window);
    // The user may have stepped to another plant in the record window, so the grid follows the
    // table's record and not the one first chosen.
    showAtlasAgain(module.Florasta().recordNumber());
}

void TPictureGrid::showAtlasAgain(qint64 record) {
    // Showing all plants resets the model, which loses the current cell and may move rows, so the
    // record's row is searched for afterwards. If it is not among the rows, the view stays as the
    // reload left it.
    m_model->reload();
    showCount();
    const int row = m_model->rowOf(record);
    if (row >= 0) {
        m_view->setCurrentIndex(m_model->index(row));
        m_view->scrollTo(m_model->index(row));
    }
}

namespace {

std::unique_ptr<PictureGridModel> openModel(app::ProgramContext &context) {
    auto model = PictureGridModel::open(context.dataModule().Florasta(), TPictureGrid::Side,
                                        TPictureGrid::CacheBytes);
    // Must come before showAll(), which orders the plants by this column.
    model->setNameColumn(nameColumnFor(context.values().plantField));
    return model;
}

void run(app::ProgramContext &context, std::unique_ptr<PictureGridModel> model, QWidget *parent) {
    TPictureGrid window(context, std::move(model), parent);
    window.Assign_lang();
    platform::dialogs().runModal(&window);
}

} // namespace

void runPictureGrid(app::ProgramContext &context, QWidget *parent) {
    auto model = openModel(context);
    // Filled before the window exists, so its constructor finds a first row to make current, and a
    // failed read raises before anything is shown.
    model->showAll();
    run(context, std::move(model), parent);
}

void runPictureGridOf(app::ProgramContext &context, std::vector<qint64> records, QWidget *parent) {
    auto model = openModel(context);
    // Shown in the caller's order. A number the atlas does not have still gets a cell, with an
    // empty name.
    model->showRecords(std::move(records));
    run(context, std::move(model), parent);
}

} // namespace florasta::grid
