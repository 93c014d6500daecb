/*
 * Shows the composer's statement and passes the user's changes back to it. The composer holds the
 * lines, and showLines() copies them to the list in order, so a list row is also the composer's
 * line number. propose() opens a proposal that accept() or cancel() ends; beginEdit() swaps the
 * list for a text box until store() or drop() swaps it back.
 */
#include "statementeditor.h"

#include "composition.h"
#include "querybuilderstate.h"
#include "tdeleteqdlg.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace florasta::query {

namespace {

constexpr int ListHeadingRow = 254;
constexpr int EditHeadingRow = 255;

} // namespace

StatementEditor::StatementEditor(const Controls &controls, QueryComposer &composer,
                                 QueryBuilderState &state, std::function<void(int)> setHeading,
                                 QObject *parent)
    : QObject(parent)
    , m_controls(controls)
    , m_composer(composer)
    , m_state(state)
    , m_setHeading(std::move(setHeading)) {}

void StatementEditor::showLines() {
    // Refilling would otherwise signal row changes to listeners as if the user had moved through
    // the list. The selection is lost in any case.
    const QSignalBlocker blocker(m_controls.lines);
    m_controls.lines->clear();
    m_controls.lines->addItems(m_composer.lines());
}

void StatementEditor::propose(const QString &line) {
    showLines();
    QPlainTextEdit *proposal = m_controls.proposal;
    proposal->setPlainText(line);
    proposal->setEnabled(true);
    proposal->show();
    proposal->raise();
    for (QToolButton *button : {m_controls.accept, m_controls.cancel}) {
        button->setEnabled(true);
        button->show();
    }
    proposal->setFocus();
}

void StatementEditor::endProposal() {
    // The buttons about to go may hold the focus; a keyboard user goes on to the run button.
    const bool hadFocus = m_controls.accept->hasFocus() || m_controls.cancel->hasFocus();
    for (QToolButton *button : {m_controls.accept, m_controls.cancel}) {
        button->setEnabled(false);
        button->hide();
    }
    // The run button must be enabled and visible again before it can take the focus below.
    m_controls.run->setEnabled(true);
    m_controls.run->show();
    if (hadFocus)
        m_controls.run->setFocus(Qt::TabFocusReason);
    m_controls.proposal->setEnabled(false);
    m_controls.proposal->hide();
}

void StatementEditor::accept() {
    const QStringList memo = QueryComposer::textLines(m_controls.proposal->toPlainText());
    endProposal();
    // Only the memo's first line becomes part of the statement; value(0) gives an empty string
    // when there is none.
    m_composer.accept(memo.value(0));
    showLines();
}

void StatementEditor::cancel() {
    endProposal();
    m_composer.cancel();
    showLines();
}

void StatementEditor::hideRunButton() {
    m_controls.run->setEnabled(false);
    m_controls.run->hide();
}

void StatementEditor::offerDelete() {
    const int row = m_controls.lines->currentRow();
    // This covers the head lines, rows 0 and 1, and also the -1 that stands for no current row.
    if (row < 2)
        return;
    m_state.DeleteqDlg().offer(m_controls.lines->item(row)->text());
}

void StatementEditor::deleteSelectedLine() {
    m_composer.removeLine(m_controls.lines->currentRow());
    showLines();
}

void StatementEditor::newStatement() {
    m_composer.newStatement();
    showLines();
}

void StatementEditor::beginEdit() {
    m_setHeading(EditHeadingRow);
    m_controls.lines->setEnabled(false);
    m_controls.lines->hide();
    QPlainTextEdit *text = m_controls.text;
    text->setPlainText(m_composer.beginEdit().join(QLatin1Char('\n')));
    text->setEnabled(true);
    text->show();
    text->setFocus();
}

void StatementEditor::store() {
    // Outside an edit there is nothing to store: the statement stays as it is.
    if (!m_composer.store(QueryComposer::textLines(m_controls.text->toPlainText())))
        return;
    showList();
    showLines();
}

void StatementEditor::drop() {
    m_composer.drop();
    // The list was only hidden during the edit and still holds its lines, so unlike store() this
    // needs no refill.
    showList();
}

void StatementEditor::showList() {
    m_setHeading(ListHeadingRow);
    m_controls.text->hide();
    m_controls.text->setEnabled(false);
    m_controls.lines->setEnabled(true);
    m_controls.lines->show();
}

} // namespace florasta::query
