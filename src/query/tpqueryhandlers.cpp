// The window's handlers, each handing its work to the job it belongs to.
#include "tpquery.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "data/pollenschema.h"
#include "records/printhooks.h"
#include "transfer/csvcommands.h"

#include "querybuilderstate.h"
#include "queryfilecommands.h"
#include "resultlist.h"
#include "searchfieldpanel.h"
#include "statementeditor.h"
#include "tdeleteqdlg.h"
#include "tpolleneditdlg.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

namespace florasta::query {

void TPQuery::connectHandlers() {
    connect(CheckBox2, &QCheckBox::toggled, this, &TPQuery::CheckBox2Click);
    connect(ExportButton, &QPushButton::clicked, this, &TPQuery::ExportResult1Click);
    // The button is null when no print command is installed, and connecting a null sender would
    // only bring a warning from Qt.
    if (PrintButton)
        connect(PrintButton, &QPushButton::clicked, this, &TPQuery::PrintResult1Click);
    connect(CheckBox3, &QCheckBox::toggled, this, &TPQuery::CheckBox3Click);
    connect(CheckBox4, &QCheckBox::toggled, this, &TPQuery::CheckBox4Click);
    const std::pair<QToolButton *, void (TPQuery::*)()> buttons[] = {
        {SpeedButton8, &TPQuery::SpeedButton8Click},
        {SpeedButton7, &TPQuery::SpeedButton7Click},
        {SpeedButton6, &TPQuery::SpeedButton6Click},
        {SpeedButton9, &TPQuery::SpeedButton9Click},
        {SpeedButton10, &TPQuery::SpeedButton10Click},
        {SpeedButton11, &TPQuery::SpeedButton11Click},
        {StopButton, &TPQuery::StopSearch},
        {SpeedButton5, &TPQuery::SpeedButton5Click},
        {SpeedButton14, &TPQuery::SpeedButton14Click},
        {SpeedButton1, &TPQuery::SpeedButton1Click},
    };
    for (const auto &[button, handler] : buttons)
        connect(button, &QToolButton::clicked, this, handler);
    connect(ListBox1, &QListWidget::clicked, this, &TPQuery::ListBox1Click);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TPQuery::ListBox1Click);
    // The two jobs meet here: a proposal made in the search fields goes straight to the statement
    // editor, without a handler of the window between them.
    connect(m_fields, &SearchFieldPanel::proposed, m_statement, &StatementEditor::propose);
    // The controls come back on this signal alone, so they stay disabled after a stop request
    // until the run has really ended.
    connect(m_results, &ResultList::ended, this, [this] { setRunning(false); });
    connect(m_results, &ResultList::finished, this, &TPQuery::runFinished);
}

// The two dialogs outlive this window. Passing this as the context object makes Qt drop the
// connections when the window is destroyed, so a later signal cannot reach a lambda holding a dead
// pointer.
void TPQuery::followDialogs() {
    TPollenEditdlg &entry = m_state.PollenEditdlg();
    // The run button goes as soon as the entry dialog is active, before any value is typed, so no
    // search can be started from it while a line is being entered.
    connect(&entry, &TPollenEditdlg::activated, this,
            [this] { platform::guarded(this, [&] { m_statement->hideRunButton(); }); });
    connect(&entry, &TPollenEditdlg::valueEntered, this, [this](const QString &value) {
        platform::guarded(this, [&] {
            m_fields->takeTypedValue(value);
            // The proposal waits here for the user's answer; not every desktop hands the
            // activation back when a modeless dialog closes.
            activateWindow();
        });
    });
    connect(&m_state.DeleteqDlg(), &TDeleteqDlg::deleteConfirmed, this,
            [this] { platform::guarded(this, [&] { m_statement->deleteSelectedLine(); }); });
}

void TPQuery::ListBox3Click() {
    // sender() is null when this is called directly rather than by a signal; nothing is chosen
    // then.
    if (auto *combo = qobject_cast<QComboBox *>(sender()))
        m_fields->chooseListItem(combo);
}

void TPQuery::Edit3Enter() {
    m_fields->hideCriteriaLists();
}

void TPQuery::SpeedButton14Click() {
    m_statement->accept();
}

void TPQuery::SpeedButton1Click() {
    m_statement->cancel();
}

void TPQuery::ListBox1Click() {
    m_statement->offerDelete();
}

// The statement and the search edits are cleared together, so that no edit shows a value the new
// statement does not contain.
void TPQuery::New1Click() {
    m_statement->newStatement();
    m_fields->clearEdits();
}

void TPQuery::SpeedButton8Click() {
    m_statement->beginEdit();
}

void TPQuery::EditQuery1Click() {
    SpeedButton8Click();
}

void TPQuery::SpeedButton7Click() {
    m_statement->store();
}

void TPQuery::SpeedButton6Click() {
    m_statement->drop();
}

void TPQuery::SpeedButton11Click() {
    // Starting the worker can fail (no thread to be had); nothing has changed then.
    platform::guarded(this, [&] {
        // Read from the boxes at the start and handed to the run, so it searches by the field
        // ticked at that moment.
        const QString field = data::plantFieldValue(checkedNameField());
        // A statement emptied by an edit would run nothing at all: with no condition the
        // search is the one over every plant, shown as it runs.
        if (std::all_of(m_composer.lines().cbegin(), m_composer.lines().cend(),
                        [](const QString &line) { return line.trimmed().isEmpty(); })) {
            // all_of is also true for a list without lines, so an empty statement and one of
            // blanks such as "" and "  " both end up here. The lines are shown again so that the
            // user sees what is run.
            m_composer.newStatement();
            m_statement->showLines();
        }
        // If start returns false or throws, setRunning is skipped and the controls stay usable.
        if (m_results->start(m_composer.lines(), field))
            setRunning(true);
    });
}

// Only asks for the stop and changes no control. Esc comes here as well, through keyPressEvent.
void TPQuery::StopSearch() {
    m_results->requestStop();
}

void TPQuery::ListBox2Click() {
    m_results->openChosenPlant();
}

// Switches the window between idle and running. What could change the statement's text or files,
// or close the window through SpeedButton5, is disabled during a run, and the run and stop buttons
// trade places. Call it with true only after a successful start, since it is the run's end that
// calls it with false.
void TPQuery::setRunning(bool running) {
    if (running)
        m_busy.show();
    else
        m_busy.hide();
    for (QToolButton *button :
         {SpeedButton8, SpeedButton7, SpeedButton6, SpeedButton9, SpeedButton10, SpeedButton5})
        button->setEnabled(!running);
    ScrollBox->setEnabled(!running);
    MainMenu1->setEnabled(!running);
    // Disabling the menu bar does not disable the actions added to the window itself, so their
    // shortcuts would still work without this.
    for (QAction *action : actions())
        action->setEnabled(!running);
    SpeedButton11->setVisible(!running);
    SpeedButton11->setEnabled(!running);
    StopButton->setVisible(running);
    // The run button, which may have held the focus, has just been hidden; this puts the stop
    // button within a keyboard user's reach.
    if (running)
        StopButton->setFocus();
}

void TPQuery::SpeedButton9Click() {
    platform::guarded(this, [&] { m_files->save(m_composer.lines()); });
}

void TPQuery::SaveQuery1Click() {
    SpeedButton9Click();
}

void TPQuery::SpeedButton10Click() {
    platform::guarded(this, [&] {
        // Without a result from load the statement and its display stay as they were; lines that
        // did arrive replace the whole statement.
        if (const auto lines = m_files->load()) {
            m_composer.setLines(*lines);
            m_statement->showLines();
        }
    });
}

void TPQuery::LoadQuery1Click() {
    SpeedButton10Click();
}

void TPQuery::PrinterSetup1Click() {
    platform::guarded(this, [&] { m_files->printerSetup(m_state.printer()); });
}

void TPQuery::ExportResult1Click() {
    platform::guarded(this, [&] {
        // Fetched once, so the test for emptiness and the export work on the same list even if the
        // display changes later.
        const QList<qint64> records = m_results->shownRecords();
        // Names whose record number the statement did not select cannot be looked up.
        if (records.isEmpty()) {
            platform::dialogs().beep();
            return;
        }
        transfer::exportCsvCommand(this,
                                   engine::AtlasLink::addressOf(m_context.dataModule().Florasta()),
                                   m_context.values().dataDir, records);
    });
}

void TPQuery::PrintResult1Click() {
    platform::guarded(this, [&] {
        const auto &print = records::printHooks().printAtlas;
        // The hook is tested along with the records because there may be none installed; in either
        // case a beep is the only answer.
        const QList<qint64> records = m_results->shownRecords();
        // As the export: names whose record number the statement did not select are left out.
        if (!print || records.isEmpty()) {
            platform::dialogs().beep();
            return;
        }
        print(m_context, this, records);
    });
}

// Takes the printer from m_state, which PrinterSetup1Click also uses, and hands over the statement
// together with the names now shown, so one call has all that is to be printed.
void TPQuery::Printquery1Click() {
    platform::guarded(this, [&] {
        m_files->print(m_state.printer(), m_composer.lines(), m_results->shownNames());
    });
}

} // namespace florasta::query
