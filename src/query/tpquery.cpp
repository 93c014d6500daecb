#include "tpquery.h"

#include "criterialists.h"
#include "querybuilderstate.h"
#include "queryrun.h"
#include "querywidgets.h"

#include "app/programcontext.h"
#include "platform/error.h"
#include "platform/settingsstore.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/screencentre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace florasta::query {

TPQuery::TPQuery(app::ProgramContext &context, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_state(QueryBuilderState::of(context))
    , m_composer(m_state.composition)
    , Query2(context.session()) {
    setObjectName(QStringLiteral("PQuery"));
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
    FormCreate();
}

TPQuery::~TPQuery() {
    if (m_run)
        m_run->stop();
    m_state.detach(this);
}

QLineEdit *TPQuery::searchEdit(int field) const {
    return field >= 1 && field <= 11 ? m_edits[field - 1] : nullptr;
}

QLabel *TPQuery::searchLabel(int field) const {
    return field >= 1 && field <= 11 ? m_labels[field - 1] : nullptr;
}

QComboBox *TPQuery::criteriaCombo(int field) const {
    return field >= 1 && field <= 11 ? m_combos[field - 1] : nullptr;
}

void TPQuery::FormCreate() {
    loadCriteriaLists();
    FieldNames->clear();
    FieldNames->addItems(tableFieldNames());
    Query2.setDatabaseName(m_context.values().dataDir);
    const QString field = m_context.values().plantField;
    if (field == QLatin1StringView("Plant"))
        CheckBox4->setChecked(true);
    else if (field == QLatin1StringView("Finname"))
        CheckBox2->setChecked(true);
    else
        CheckBox3->setChecked(true);
}

void TPQuery::loadCriteriaLists() {
    std::array<QComboBox *, 8> combos{};
    for (int i = 0; i < 8; ++i)
        combos[i] = m_combos[i + 2];
    loadCriteriaCombos(combos, m_context.values().programDir, m_context.values().countryCode);
}

void TPQuery::prepareOpening() {
    applyTexts(When::Opening);
    m_composer.newStatement();
    setStatementLines();
    checkBoxOfPlantField();
}

void TPQuery::checkBoxOfPlantField() {
    const QString field = m_context.values().plantField;
    if (field == QLatin1StringView("Finname"))
        CheckBox2->setChecked(true);
    else if (field == QLatin1StringView("Plant"))
        CheckBox4->setChecked(true);
    else if (field == QLatin1StringView("Botname"))
        CheckBox3->setChecked(true);
}

void TPQuery::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPQuery::FormShow() {
    ListBox2->hide();
    applyTexts(When::Showing);
}

// Each box's handler sets the other two so that exactly one stays checked, whichever box the user
// clicks, and its own box's value becomes the plant field.
void TPQuery::nameFieldClick(QCheckBox *own, QCheckBox *x, QCheckBox *y, const char *value) {
    x->setChecked(!(y->isChecked() || own->isChecked()));
    y->setChecked(!(x->isChecked() || own->isChecked()));
    if (own->isChecked())
        m_context.values().plantField = QString::fromLatin1(value);
}

void TPQuery::CheckBox2Click() {
    nameFieldClick(CheckBox2, CheckBox3, CheckBox4, "Finname");
}

void TPQuery::CheckBox3Click() {
    nameFieldClick(CheckBox3, CheckBox2, CheckBox4, "Botname");
}

void TPQuery::CheckBox4Click() {
    nameFieldClick(CheckBox4, CheckBox2, CheckBox3, "Plant");
}

void TPQuery::FormClose() {
    platform::SettingsStore store;
    if (!store.open())
        throw Error(store.lastError());
    store.writeText(QStringLiteral("PlantField"), m_context.values().plantField);
    store.close();
}

void TPQuery::done(int result) {
    if (!m_closed) {
        m_closed = true;
        if (m_run)
            m_run->stop();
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

void runQueryBuilder(app::ProgramContext &context) {
    auto window = std::make_unique<TPQuery>(context);
    window->prepareOpening();
    platform::dialogs().runModal(window.get());
}

} // namespace florasta::query
