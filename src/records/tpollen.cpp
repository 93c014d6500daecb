/*
 * Runs the record window: builds its menu, pages and tabs, ties the controls to the pollen table
 * and lets a plant list steer that table. The constructor creates the controls, connects them and
 * only then calls FormCreate, which binds and opens the table. A choice in the list and a step
 * through it both end in ListBox10Click, which moves the table by PlantListJump; m_watch reports
 * table changes back to showPlace for the title. The show functions apply the texts first, then
 * the plant list, then position the table, and last run the window modally.
 */
#include "tpollen.h"
#include "tpollenui.h"

#include "criterialists.h"
#include "picturepage.h"
#include "plantlistchoice.h"
#include "plantlistjump.h"
#include "plantlistmodel.h"

#include "app/programcontext.h"
#include "data/characteristics.h"
#include "data/datamodule.h"
#include "data/plantfield.h"
#include "dbwidgets/dbcheckbox.h"
#include "dbwidgets/dbcombobox.h"
#include "dbwidgets/dbedit.h"
#include "dbwidgets/dbmemo.h"
#include "dbwidgets/dbnavigator.h"
#include "engine/field.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "platform/ui/accesskeys.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/screencentre.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace florasta::records {

namespace {

constexpr QSize ClientSize(615, 431); // the 623 x 458 window less its frame and title
constexpr int TabBarHeight = 23;
// The Data page and the four picture pages. Assign_lang asks the notebook for this many pages
// without a null check, so the number must match what the constructor adds.
constexpr int PageCount = 5;
// First Language row of the page names: page i takes row 364 + i, so the five pages use rows 364
// to 368.
constexpr int PageNamesRow = 364;
// First Language row of the navigator's hints, one row per button in button order.
constexpr int NavigatorRow = 157;

} // namespace

TPollen::TPollen(app::ProgramContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_ui(std::make_unique<Ui>()) {
    setObjectName(QStringLiteral("Pollen"));
    platform::setHelpPage(this, QStringLiteral("record.html"));
    setWindowTitle(QStringLiteral("Florasta"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    Ui &ui = *m_ui;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ui.MainMenu1 = new QMenuBar(this);
    ui.MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = ui.MainMenu1->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    file->menuAction()->setObjectName(QStringLiteral("File1"));
    ui.Exit1 = file->addAction(QStringLiteral("&Exit"), this, &TPollen::Exit1Click);
    ui.Exit1->setObjectName(QStringLiteral("Exit1"));
    addPrintItems(file);
    ui.Help1 = ui.MainMenu1->addAction(QStringLiteral("&Help"), this, &TPollen::Help1Click);
    ui.Help1->setObjectName(QStringLiteral("Help1"));
    layout->setMenuBar(ui.MainMenu1);
    platform::keepAccessKeys(ui.MainMenu1);

    ui.Notebook1 = new QStackedWidget(this);
    ui.Notebook1->setObjectName(QStringLiteral("Notebook1"));
    layout->addWidget(ui.Notebook1, 1);
    auto *dataPage = new QWidget;
    dataPage->setObjectName(QStringLiteral("Data"));
    ui.Notebook1->addWidget(dataPage);
    // The Data page goes in before the picture pages, because tabs and PictureKind both count by
    // notebook index: Data is 0, the pictures are 1 to 4.
    buildDataPage(dataPage);
    buildPicturePages();

    ui.TabSet1 = new QTabBar(this);
    ui.TabSet1->setObjectName(QStringLiteral("TabSet1"));
    ui.TabSet1->setProperty("tag", PageNamesRow);
    ui.TabSet1->setShape(QTabBar::RoundedSouth);
    ui.TabSet1->setFixedHeight(TabBarHeight);
    ui.TabSet1->setExpanding(false);
    layout->addWidget(ui.TabSet1);

    resize(ClientSize);
    platform::centreOnScreen(this);

    // The tab bar is still empty here; Assign_lang adds the tabs, since their names depend on the
    // language.
    connect(ui.TabSet1, &QTabBar::currentChanged, this, &TPollen::TabSet1Click);
    connect(ui.SpeedButton10, &QToolButton::clicked, this, &TPollen::Exit1Click);
    connect(ui.SpeedButton18, &QToolButton::clicked, this, &TPollen::SpeedButton18Click);
    connect(ui.SpeedButton19, &QToolButton::clicked, this, &TPollen::SpeedButton19Click);
    // Empty until a plant list is given, as a list of names is.
    ui.plants = new PlantEntriesModel({}, this);
    ui.ListBox10->setModel(ui.plants);
    followPlantChoice(ui.ListBox10, [this] { ListBox10Click(); });
    for (dbwidgets::DBComboBox *box : ui.boxes) {
        connect(box, &dbwidgets::DBComboBox::entered, this, &TPollen::DBComboBox1Enter);
        connect(box, &dbwidgets::DBComboBox::exited, this, &TPollen::DBComboBox1Exit);
    }
    m_criteria = std::make_unique<CriteriaLists>(
        CriteriaFolders{context.values().userDir, context.values().resourceDir}, ui.criteria);
    setBuiltinItems(ui.criteria);
    // A language change cannot happen while this modal window is open; following it anyway
    // keeps the texts and accessible names right whoever changes it.
    connect(&m_context, &app::ProgramContext::languageChanged, this, &TPollen::Assign_lang);
    bindStepKeys();

    // Last, because it binds and fills controls that the steps above create.
    FormCreate();
}

// Defined here, where Ui and CriteriaLists are complete types; the header only declares them, and
// unique_ptr needs the full type to delete its object.
TPollen::~TPollen() = default;

engine::Table *TPollen::table() const {
    return m_context.hasDataModule() ? &m_context.dataModule().Florasta() : nullptr;
}

void TPollen::bindControls(engine::Table *table) {
    Ui &ui = *m_ui;
    // Generic, because the edits, boxes, memo and check boxes are different classes; each only
    // needs setFieldName and setTable.
    const auto bind = [table](auto *control, const char *field) {
        control->setFieldName(QLatin1String(field));
        control->setTable(table);
    };
    bind(ui.Editfin_name, "Finname");
    bind(ui.Editbot_name, "Botname");
    bind(ui.EditEng_name, "plant");
    for (const CriteriaBox &criteria : ui.criteria)
        bind(qobject_cast<dbwidgets::DBComboBox *>(criteria.box), criteria.characteristic->column);
    bind(ui.DBMemo1, "comments");
    bind(ui.DBCheckBox1, "Pollenplant");
    bind(ui.DBCheckBox2, "Nectarplant");
    ui.DBNavigator->setTable(table);
    bindPicturePages(table);
    // The title's watch follows the same table as the controls, so every rebinding must include
    // it.
    m_watch.setTable(table);
}

void TPollen::FormCreate() {
    engine::Table *florasta = nullptr;
    // Binding and opening share one guard: an error in either is reported and leaves `opened`
    // false. The controls are bound before the table opens, so they see it become active.
    const bool opened = platform::guarded(this, [&] {
        data::TDataModule1 &module = m_context.dataModule();
        florasta = &module.Florasta();
        bindControls(florasta);
        module.openFlorasta();
    });
    // Without an open table there are no records to step through, and the criteria lists are not
    // loaded either.
    m_ui->DBNavigator->setEnabled(opened);
    if (!opened)
        return;
    // A criteria file that cannot be read leaves the boxes from it on with their built-in items.
    loadCriteriaLists(m_ui->criteria,
                      CriteriaFolders{m_context.values().userDir, m_context.values().resourceDir},
                      m_context.values().countryCode);
}

void TPollen::Assign_lang() {
    Ui &ui = *m_ui;
    for (QLabel *label : ui.labels) {
        // Each label carries its Language row in the "tag" property. The control it belongs to
        // takes the label's text as its spoken name.
        label->setText(m_context.text(label->property("tag").toInt()));
        if (QWidget *buddy = label->buddy())
            buddy->setAccessibleName(label->text());
    }
    for (QWidget *control :
         std::initializer_list<QWidget *>{ui.Editfin_name, ui.Editbot_name, ui.DBMemo1,
                                          ui.ListBox10, ui.SpeedButton18, ui.SpeedButton19}) {
        control->setToolTip(m_context.text(control->property("tag").toInt()));
    }
    // The list and its two buttons have no label of their own, so the tool tip just set doubles as
    // the spoken name.
    ui.ListBox10->setAccessibleName(ui.ListBox10->toolTip());
    ui.SpeedButton18->setAccessibleName(ui.SpeedButton18->toolTip());
    ui.SpeedButton19->setAccessibleName(ui.SpeedButton19->toolTip());
    // The print items are null when their command is not installed.
    if (ui.PrintRecord1)
        ui.PrintRecord1->setText(m_context.text(int(lang::Added::PrintRecordItem)));
    if (ui.SaveRecordPdf1)
        ui.SaveRecordPdf1->setText(m_context.text(int(lang::Added::SaveRecordPdfItem)));

    QStringList hints;
    for (int i = 0; i < dbwidgets::DBNavigator::ButtonCount; ++i)
        hints.append(m_context.text(NavigatorRow + i));
    ui.DBNavigator->setHints(hints);
    for (PicturePage *page : ui.pictures) {
        if (page)
            page->Assign_lang();
    }

    QStringList pages;
    for (int i = 0; i < PageCount; ++i) {
        pages.append(m_context.text(PageNamesRow + i));
        ui.Notebook1->widget(i)->setAccessibleName(pages.last());
    }
    // Removing and adding tabs changes the current tab and would run TabSet1Click for half-built
    // states, even for index -1 once the bar is empty. The block lasts to the end of the method.
    const QSignalBlocker block(ui.TabSet1);
    while (ui.TabSet1->count() > 0)
        ui.TabSet1->removeTab(0);
    for (const QString &name : pages)
        ui.TabSet1->addTab(name);
    ui.TabSet1->setCurrentIndex(0);
    // Called by hand, as the blocked signal cannot bring the notebook back to the Data page.
    TabSet1Click();
    // After the tool tips above, because the step hints are tool tips too and would be
    // overwritten.
    showStepHints();
    // Only the words have changed, not the record's place, so the table need not be counted again.
    showPlace(false);
}

void TPollen::setPlantList(const QList<PlantEntry> &plants) {
    setPlantListModel(std::make_unique<PlantEntriesModel>(plants));
}

void TPollen::setPlantListModel(std::unique_ptr<PlantListModel> plants) {
    Ui &ui = *m_ui;
    PlantListModel *previous = ui.plants;
    // Read before setModel, which gives the view a new selection model.
    QItemSelectionModel *previousSelection = ui.ListBox10->selectionModel();
    // The window becomes the model's parent before the unique_ptr lets go, so the model has an
    // owner throughout.
    plants->setParent(this);
    ui.plants = plants.release();
    {
        const QSignalBlocker block(ui.ListBox10);
        ui.ListBox10->setModel(ui.plants);
        // No row is current at first; until one is, ListBox10Click returns without moving the
        // table.
        ui.ListBox10->setCurrentIndex({});
    }
    // The view lets go of neither the old model nor its selection.
    delete previousSelection;
    delete previous;
    ui.ListBox10->show();
    ui.SpeedButton18->show();
    ui.SpeedButton19->hide();
    showStepHints();
    showPlace(true);
}

void TPollen::StepPlantList(int step) {
    const PlantListModel *plants = m_ui->plants;
    engine::Table *florasta = table();
    if (!plants || plants->rowCount() == 0 || !florasta || !florasta->isActive())
        return;
    const int count = plants->rowCount();
    // Steps start from the record shown, not from the highlighted row, since the navigator may
    // have moved the table meanwhile. When the list lacks that record, the highlighted row serves
    // instead; it is -1 when there is none.
    int row = plants->rowOfRecord(florasta->recordNumber());
    if (row < 0)
        row = m_ui->ListBox10->currentIndex().row();
    // With five plants and no starting row, a step of 1 gives row 0 and a step of -1 gives row 4.
    // From row 4 a step of 1 gives 5, which the next test rejects, so the list does not wrap
    // round.
    const int next = row < 0 ? (step > 0 ? 0 : count - 1) : row + step;
    if (next < 0 || next >= count)
        return;
    // Setting the current row emits no click, so the jump has to be called for explicitly.
    m_ui->ListBox10->setCurrentIndex(plants->index(next));
    ListBox10Click();
}

void TPollen::TabSet1Click() {
    m_ui->Notebook1->setCurrentIndex(m_ui->TabSet1->currentIndex());
}

void TPollen::Exit1Click() {
    // Closing the visible dialog passes through done(), which first takes over what the focused
    // control holds.
    close();
}

void TPollen::Help1Click() {
    platform::guarded(this, [&] { platform::showHelpTopic(m_context.values().helpFile, 0); });
}

void TPollen::SpeedButton18Click() {
    // Only the view is hidden. The model stays in place, and StepPlantList does not ask whether
    // the list is visible.
    m_ui->SpeedButton18->hide();
    m_ui->SpeedButton19->show();
    m_ui->ListBox10->hide();
}

void TPollen::SpeedButton19Click() {
    m_ui->SpeedButton19->hide();
    m_ui->SpeedButton18->show();
    m_ui->ListBox10->show();
}

void TPollen::ListBox10Click() {
    const QModelIndex current = m_ui->ListBox10->currentIndex();
    engine::Table *florasta = table();
    if (!current.isValid() || !m_ui->plants || !florasta)
        return;
    const PlantEntry plant = m_ui->plants->entryAt(current.row());
    // followPlantChoice allows no exception from its callback, so a failed jump must be reported
    // here. The plantField setting decides which name index the jump uses.
    platform::guarded(this,
                      [&] { PlantListJump(*florasta).jump(m_context.values().plantField, plant); });
}

void TPollen::DBComboBox1Enter() {
    // Entering a box reads its criteria file, which can fail; the focus event must not see it.
    if (auto *box = qobject_cast<QComboBox *>(sender()))
        platform::guarded(this, [&] { m_criteria->boxEnter(box, m_context.values().countryCode); });
}

void TPollen::DBComboBox1Exit() {
    auto *box = qobject_cast<dbwidgets::DBComboBox *>(sender());
    // Only what the user entered is offered for the list; a stored value shown unchanged (an
    // English value under a Danish list, say) is not.
    if (!box || !box->changedThisVisit())
        return;
    platform::guarded(this, [&] { m_criteria->boxExit(box, m_context.text(51), this); });
}

void TPollen::keyPressEvent(QKeyEvent *event) {
    // The atlas never closed its record window on Esc; Esc belongs to the controls (it takes
    // back a change not yet written).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own handler would close the window on this key. Accepting it also keeps it
        // from travelling on to a parent.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Accepting, rejecting and closing the dialog all come through here, so the write below covers
// each way out. It has to precede QDialog::done.
void TPollen::done(int result) {
    // Closing neither posts nor cancels, but what the focused control holds belongs to the
    // record left in edit state, not to the window that is going away.
    if (engine::Table *florasta = table(); florasta && florasta->isActive())
        platform::guarded(this, [&] { florasta->updateRecord(); });
    // Reached even when the write above failed and was reported, so an error does not hold the
    // window open.
    QDialog::done(result);
}

void showRecordWindow(app::ProgramContext &context, QWidget *parent) {
    TPollen window(context, parent);
    window.Assign_lang();
    platform::dialogs().runModal(&window);
}

void showRecordWindowWithPlants(app::ProgramContext &context, const QList<PlantEntry> &plants,
                                const std::function<void()> &positionTable, QWidget *parent) {
    showRecordWindowWithPlantModel(context, std::make_unique<PlantEntriesModel>(plants),
                                   positionTable, parent);
}

void showRecordWindowWithPlantModel(app::ProgramContext &context,
                                    std::unique_ptr<PlantListModel> plants,
                                    const std::function<void()> &positionTable, QWidget *parent) {
    TPollen window(context, parent);
    window.Assign_lang();
    // The list is in place before the table moves, so the title can already show the plant's place
    // in it when m_watch reports the move.
    window.setPlantListModel(std::move(plants));
    // An empty function leaves the table where it stands. The call is not guarded, so an error
    // leaves this function, and the local window is destroyed unseen.
    if (positionTable)
        positionTable();
    platform::dialogs().runModal(&window);
}

} // namespace florasta::records
