/*
 * Puts a search box over a list of plants and hands the plants found on to the record window or
 * the picture grid. A text change goes through EditChanged() to the runner, whose result comes
 * back to showHits() or showFailure(), and these fill the model the list draws from. OpenChosen()
 * and PicturesClick() first wait for the runner, so they act on the text now in the box. The
 * constructor sets no texts: Assign_lang() must be called before the window is shown, and runs
 * again when the language changes.
 */
#include "tquicksearch.h"

#include "quicksearchmodel.h"
#include "quicksearchrunner.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "data/plantfield.h"
#include "engine/atlaslink.h"
#include "engine/session.h"
#include "grid/lazythumbnails.h"
#include "grid/tpicturegrid.h"
#include "lang/addedtexts.h"
#include "lang/plural.h"
#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/screencentre.h"
#include "query/plantrecord.h"
#include "records/plantlistchoice.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace florasta::search {

namespace {

using lang::Added;

// What the list's thumbnails may take: a few hundred results at most.
constexpr qsizetype ThumbnailBytes = 8 * 1024 * 1024;

// The name a plant list shows for a hit: the plant field's column, the English name otherwise.
QString listedName(const QuickHit &hit, const QString &plantField) {
    // An unknown field name leaves the column empty, which matches neither test, so the English
    // name is used. The tests ignore case: a column given as BOTNAME still yields the botanic
    // name.
    const auto field = data::plantFieldNamed(plantField);
    const QString column = field ? data::plantFieldColumn(*field) : QString();
    if (column.compare(QLatin1String("Finname"), Qt::CaseInsensitive) == 0)
        return hit.local;
    if (column.compare(QLatin1String("Botname"), Qt::CaseInsensitive) == 0)
        return hit.botanic;
    return hit.plant;
}

} // namespace

TQuickSearch::TQuickSearch(app::ProgramContext &context, std::unique_ptr<QuickSearch> search,
                           QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_model(new QuickSearchModel(this)) {
    setObjectName(QStringLiteral("QuickSearch"));
    platform::setHelpPage(this, QStringLiteral("quicksearch.html"));
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("QuickSearchLabel"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("QuickSearchEdit"));
    m_edit->setClearButtonEnabled(true);
    m_label->setBuddy(m_edit);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("QuickSearchResults"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next widget instead of stepping from cell to cell.
    m_view->setTabKeyNavigation(false);
    m_view->verticalHeader()->hide();
    // Rows have one fixed height, 56 + 4 = 60 pixels, so none has to be measured by its contents.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(ThumbnailSide + 4);
    m_view->setIconSize(QSize(ThumbnailSide, ThumbnailSide));
    QHeaderView *columns = m_view->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call for all sections, which would otherwise make this column stretch too.
    // Its width is set in Assign_lang().
    columns->setSectionResizeMode(QuickSearchModel::Thumbnail, QHeaderView::Fixed);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("QuickSearchStatus"));
    m_pictures = new QPushButton(this);
    m_pictures->setObjectName(QStringLiteral("QuickSearchPictures"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press this
    // one instead of opening a plant.
    m_pictures->setAutoDefault(false);
    m_pictures->setEnabled(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_pictures);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);
    resize(640, 440);
    platform::centreOnScreen(this);

    // Without a search m_runner stays null, which is why the slots test it before use.
    if (search) {
        // The thumbnails read the atlas the record window opens; without them the list still
        // finds and opens plants.
        try {
            auto source = std::make_unique<grid::ThumbnailSource>(engine::AtlasLink::open(
                m_context.dataModule().Florasta(), engine::AtlasLink::Access::ReadWrite));
            m_model->setThumbnails(
                new grid::LazyThumbnails(std::move(source), ThumbnailSide, ThumbnailBytes));
            m_model->thumbnails()->setColumn(QStringLiteral("PollenPic"));
        } catch (const Error &) {
        }
        // The runner is a child of the window and is destroyed with it; its destructor then waits
        // for the worker to end.
        m_runner = new QuickSearchRunner(std::move(search), this);
        connect(m_runner, &QuickSearchRunner::found, this, &TQuickSearch::showHits);
        connect(m_runner, &QuickSearchRunner::failed, this,
                [this](const QString &, const QString &message) { showFailure(message); });
    }
    connect(m_edit, &QLineEdit::textChanged, this, &TQuickSearch::EditChanged);
    connect(m_pictures, &QPushButton::clicked, this, &TQuickSearch::PicturesClick);
    records::followPlantChoice(m_view, [this] { OpenChosen(); });
    // The filter sees the box's keys before the box does, which lets eventFilter() take Enter and
    // Down for itself.
    m_edit->installEventFilter(this);
    connect(&m_context, &app::ProgramContext::languageChanged, this, &TQuickSearch::Assign_lang);
}

TQuickSearch::~TQuickSearch() = default;

void TQuickSearch::Assign_lang() {
    setWindowTitle(lang::text(Added::QuickSearchTitle));
    m_label->setText(lang::text(Added::QuickSearchLabel));
    m_edit->setToolTip(lang::text(Added::QuickSearchHint));
    // The & only marks the shortcut letter and has no place in the name a screen reader speaks:
    // "Se&arch" becomes "Search".
    m_edit->setAccessibleName(QString(m_label->text()).remove(u'&'));
    m_edit->setAccessibleDescription(m_edit->toolTip());
    m_view->setAccessibleName(lang::text(Added::QuickSearchResults));
    m_model->setHeaders({lang::text(Added::PollenPictureColumn),
                         lang::text(Added::EnglishNameColumn), lang::text(Added::LocalNameColumn),
                         lang::text(Added::BotanicNameColumn)});
    // Wide enough for its heading in any language; not sized to its contents, which would ask
    // every row for its thumbnail.
    QHeaderView *columns = m_view->horizontalHeader();
    // At least 56 + 12 = 68 pixels; a heading with a size hint of 90 widens the column to 90.
    columns->resizeSection(
        QuickSearchModel::Thumbnail,
        std::max(ThumbnailSide + 12, columns->sectionSizeHint(QuickSearchModel::Thumbnail)));
    m_pictures->setText(lang::text(Added::QuickSearchPicturesButton));
    m_pictures->setToolTip(lang::text(Added::QuickSearchPicturesHint));
    m_pictures->setAccessibleName(QString(m_pictures->text()).remove(u'&'));
    m_pictures->setAccessibleDescription(m_pictures->toolTip());
}

// Runs for each change of the box, an emptied one included. The runner decides whether to start at
// once or to let the text wait.
void TQuickSearch::EditChanged(const QString &text) {
    if (m_runner)
        m_runner->search(text);
}

void TQuickSearch::showHits(const QString &typed, const QList<QuickHit> &hits) {
    // The runner hands over only the newest text's result; a text changed since is on its way.
    if (typed != m_edit->text())
        return;
    // The reset leaves the list without a current row, so Enter in the box then opens the first
    // plant.
    m_model->setHits(hits);
    m_status->setText(
        lang::countText(hits.size(), Added::PlantsFoundOne, Added::PlantsFound).arg(hits.size()));
    m_pictures->setEnabled(!hits.isEmpty());
}

void TQuickSearch::showFailure(const QString &message) {
    // The earlier hits go too, so that Enter after a failed search finds an empty list and opens
    // nothing.
    m_model->setHits({});
    m_pictures->setEnabled(false);
    m_status->setText(lang::text(Added::QuickSearchFailed).arg(message));
}

void TQuickSearch::OpenChosen() {
    platform::guarded(this, [this] {
        // Enter right after a key: what the box holds now, not an earlier result.
        if (m_runner)
            m_runner->waitForDone();
        // waitForDone() has run showHits() or showFailure() on this thread by now, so the model
        // holds the answer to the newest text.
        const QList<QuickHit> &hits = m_model->hits();
        if (hits.isEmpty())
            return;
        // No current row gives -1, which becomes 0: with three hits, -1 opens the first plant and
        // 2 the third. The min() below keeps the index inside the list.
        const int row = std::max(0, m_view->currentIndex().row());
        QList<records::PlantEntry> plants;
        for (const QuickHit &hit : hits)
            plants.append({listedName(hit, m_context.values().plantField), hit.record});
        const records::PlantEntry chosen = plants.at(std::min<int>(row, plants.size() - 1));
        query::openPlantRecord(m_context, this, plants, chosen, [] {});
    });
}

void TQuickSearch::PicturesClick() {
    platform::guarded(this, [this] {
        if (m_runner)
            m_runner->waitForDone();
        // The record numbers keep the order of the list. The vector is moved into the grid call
        // and must not be used after it.
        std::vector<qint64> records;
        for (const QuickHit &hit : m_model->hits())
            records.push_back(hit.record);
        if (!records.empty())
            grid::runPictureGridOf(m_context, std::move(records), this);
    });
}

bool TQuickSearch::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true ends the
        // key here, so the dialog does not act on it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenChosen();
            return true;
        }
        // Down leaves the box for the list, on its first row.
        if (key == Qt::Key_Down && m_model->rowCount() > 0) {
            m_view->setFocus(Qt::TabFocusReason);
            // The current cell is the English name, one with text, not the picture. With an empty
            // list this branch is skipped and Down goes to the box as usual.
            m_view->setCurrentIndex(m_model->index(0, QuickSearchModel::English));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void runQuickSearch(app::ProgramContext &context, QWidget *parent) {
    data::TDataModule1 &module = context.dataModule();
    // The record window opens the same table; a failure is reported now, before the window.
    TQuickSearch window(context, QuickSearch::open(module.Florasta()), parent);
    // Needed before runModal(), since the constructor leaves the labels, headings and title empty.
    window.Assign_lang();
    platform::dialogs().runModal(&window);
}

} // namespace florasta::search
