/*
 * Builds the query window, keeps its three name-field boxes in step and sees to its opening and
 * closing. runQueryBuilder constructs the window, calls prepareOpening and runs it modally; a show
 * event leads to FormShow, and done runs the closing steps once. The boxes and the plantField
 * value describe one choice: a box's toggled handler sets the value, and FormClose writes it to
 * the settings store. The window attaches itself to the shared m_state in the constructor and
 * detaches in done and in the destructor.
 */
#include "tpquery.h"

#include "criterialists.h"
#include "querybuilderstate.h"
#include "queryfilecommands.h"
#include "querywidgets.h"
#include "resultlist.h"
#include "searchfieldpanel.h"
#include "searchfields.h"
#include "statementeditor.h"

#include "app/programcontext.h"
#include "platform/error.h"
#include "platform/settingsstore.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/screencentre.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>

namespace florasta::query {

using data::PlantField;

// m_composer is built from m_state.composition, so the class must go on declaring m_state before
// it: members are initialised in the order of declaration, not of this list.
TPQuery::TPQuery(app::ProgramContext &context, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_state(QueryBuilderState::of(context))
    , m_composer(m_state.composition)
    , m_files(std::make_unique<QueryFileCommands>(this, context.values().userDir)) {
    setObjectName(QStringLiteral("PQuery"));
    platform::setHelpPage(this, QStringLiteral("query.html"));
    setWindowTitle(QStringLiteral("Query Builder"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    buildPanel();
    buildWorkArea();
    buildMenu();
    connectHandlers();
    resize(565, 469);
    platform::centreOnScreen(this);
    m_state.attach(this);
    followDialogs();
    // Has to follow connectHandlers: ticking a box here relies on the toggled handler to write the
    // plant field, and without the connection the value would stay as it was.
    FormCreate();
}

// Covers a window destroyed without being closed. After done, both calls run a second time, so
// stop and detach have to bear being repeated.
TPQuery::~TPQuery() {
    m_results->stop();
    m_state.detach(this);
}

QLineEdit *TPQuery::searchEdit(int field) const {
    return m_fields->edit(field);
}

QLabel *TPQuery::searchLabel(int field) const {
    return m_fields->label(field);
}

QComboBox *TPQuery::criteriaCombo(int field) const {
    return m_fields->combo(field);
}

bool TPQuery::isRunning() const {
    return m_results->isRunning();
}

void TPQuery::FormCreate() {
    loadCriteriaLists();
    FieldNames->clear();
    FieldNames->addItems(tableFieldNames());
    m_results->setDatabaseDirectory(m_context.values().atlasDatabase());
    // Creation's own rule: a value that names no field checks the botanic-name box, whose
    // handler then makes it "Botname".
    const auto field = data::plantFieldNamed(m_context.values().plantField);
    nameFieldBox(field.value_or(PlantField::Botname))->setChecked(true);
}

void TPQuery::loadCriteriaLists() {
    loadCriteriaCombos(
        m_fields->criteriaBoxes(),
        records::CriteriaFolders{m_context.values().userDir, m_context.values().resourceDir},
        m_context.values().countryCode);
}

// Call it after construction and before showing. FormCreate will usually have ticked the same box
// already, and setChecked on a ticked box emits no toggled, so the handler does not run again.
void TPQuery::prepareOpening() {
    applyTexts(When::Opening);
    m_composer.newStatement();
    m_statement->showLines();
    // The opening's own rule: a value that names no field checks no box here.
    if (const auto field = data::plantFieldNamed(m_context.values().plantField))
        nameFieldBox(*field)->setChecked(true);
}

// Plant leaves the switch by break and gets the final return. An enumerator added without a case
// would get CheckBox4 too.
QCheckBox *TPQuery::nameFieldBox(PlantField field) const {
    switch (field) {
    case PlantField::Finname:
        return CheckBox2;
    case PlantField::Botname:
        return CheckBox3;
    case PlantField::Plant:
        break;
    }
    return CheckBox4;
}

// Botname is the answer when neither CheckBox4 nor CheckBox2 is ticked, so the caller gets a field
// in any state of the boxes.
PlantField TPQuery::checkedNameField() const {
    if (CheckBox4->isChecked())
        return PlantField::Plant;
    return CheckBox2->isChecked() ? PlantField::Finname : PlantField::Botname;
}

void TPQuery::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPQuery::FormShow() {
    m_results->hide();
    applyTexts(When::Showing);
}

// Each box's handler sets the other two so that exactly one stays checked, whichever box the user
// clicks, and its own box's value becomes the plant field.
void TPQuery::nameFieldClick(PlantField own) {
    QCheckBox *box = nameFieldBox(own);
    QList<QCheckBox *> others;
    for (PlantField field : {PlantField::Finname, PlantField::Botname, PlantField::Plant}) {
        if (field != own)
            others << nameFieldBox(field);
    }
    QCheckBox *x = others[0];
    QCheckBox *y = others[1];
    // setChecked runs the other box's handler at once, nested in this one. With Finname ticked,
    // ticking Botname clears CheckBox2 here; its nested call finds CheckBox3 ticked and changes
    // nothing. Unticking Botname instead leaves none ticked, so CheckBox2 is ticked here and the
    // choice passes to Finname.
    x->setChecked(!(y->isChecked() || box->isChecked()));
    y->setChecked(!(x->isChecked() || box->isChecked()));
    // Just the ticked box writes its value, so the nested call of a box being cleared cannot
    // overwrite the choice.
    if (box->isChecked())
        m_context.values().plantField = data::plantFieldValue(own);
}

void TPQuery::CheckBox2Click() {
    nameFieldClick(PlantField::Finname);
}

void TPQuery::CheckBox3Click() {
    nameFieldClick(PlantField::Botname);
}

void TPQuery::CheckBox4Click() {
    nameFieldClick(PlantField::Plant);
}

void TPQuery::FormClose() {
    platform::SettingsStore store;
    if (!store.open())
        throw Error(store.lastError());
    store.writeText(QStringLiteral("PlantField"), m_context.values().plantField);
    store.close();
}

// close() arrives here too, through QDialog's reject. m_closed keeps a second call from saving the
// settings again.
void TPQuery::done(int result) {
    if (!m_closed) {
        m_closed = true;
        m_results->stop();
        // The stopped run's end never reaches this window now.
        m_busy.hide();
        platform::guarded(this, [&] { FormClose(); });
        m_state.detach(this);
    }
    QDialog::done(result);
}

void TPQuery::Help1Click() {
    platform::guarded(this, [&] { platform::showHelpTopic(m_context.values().helpFile, 0); });
}

void TPQuery::SpeedButton5Click() {
    close();
}

void TPQuery::Exit1Click() {
    close();
}

void TPQuery::keyPressEvent(QKeyEvent *event) {
    // Esc stops a search under way; it never closes the window as it would a dialog.
    if (event->key() == Qt::Key_Escape) {
        if (isRunning())
            StopSearch();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The window has no parent here, so the unique_ptr has to free it, and does so even if
// prepareOpening or runModal throws.
void runQueryBuilder(app::ProgramContext &context) {
    auto window = std::make_unique<TPQuery>(context);
    window->prepareOpening();
    platform::dialogs().runModal(window.get());
}

} // namespace florasta::query
