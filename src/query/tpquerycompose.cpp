// Composing the statement: picking a field, proposing, accepting or cancelling a line, deleting
// lines, and editing the statement as text.
#include "tpquery.h"

#include "querybuilderstate.h"
#include "tdeleteqdlg.h"
#include "tpolleneditdlg.h"

#include "platform/ui/handlerguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace florasta::query {

namespace {

// Qt reports the main key as Key_Return and the keypad's as Key_Enter; both have to count.
bool isEnter(const QKeyEvent *event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

void TPQuery::connectHandlers() {
    // toggled also fires when code changes a box, which clicked would not; the handlers rely on
    // that to keep the boxes in step.
    connect(CheckBox2, &QCheckBox::toggled, this, &TPQuery::CheckBox2Click);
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
    // Both signals are needed: a click on the row that is already current changes no row, and
    // moving with the arrow keys makes no click.
    connect(ListBox1, &QListWidget::clicked, this, &TPQuery::ListBox1Click);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TPQuery::ListBox1Click);
    connect(ListBox2, &QListView::clicked, this, &TPQuery::ListBox2Click);
    for (QComboBox *combo : m_combos) {
        // Fields without a criteria list have a null entry in m_combos. activated fires on the
        // user's choice, even of the item already shown, but not when code sets the combo.
        if (combo)
            connect(combo, &QComboBox::activated, this, &TPQuery::ListBox3Click);
    }
}

// Sorts events by the watched control: search edits first, then the result list, then the criteria
// combos. Returning true ends the event here, while false lets the control handle it as usual, so
// the mouse and focus cases act and still return false.
bool TPQuery::eventFilter(QObject *watched, QEvent *event) {
    const auto edit = std::find(m_edits.begin(), m_edits.end(), watched);
    if (edit != m_edits.end()) {
        // Fields count from 1 and the array from 0: the edit at index 2 is field 3.
        const int field = int(edit - m_edits.begin()) + 1;
        switch (event->type()) {
        case QEvent::FocusIn:
            Edit3Enter();
            break;
        case QEvent::MouseButtonPress:
            // Fields 1 and 2 answer to a single click, fields from 3 on to a double-click, so a
            // first click in those just places the cursor.
            if (field <= 2)
                platform::guarded(this, [&] { pickAndOffer(field, false); });
            break;
        case QEvent::MouseButtonDblClick:
            if (field >= 3)
                platform::guarded(this, [&] { pickAndOffer(field, false); });
            break;
        case QEvent::KeyPress:
            // The keyboard's way to what a click or double-click does.
            if (isEnter(static_cast<QKeyEvent *>(event))) {
                platform::guarded(this, [&] { pickAndOffer(field, true); });
                // Passed on, Enter would go from the edit to the dialog, which could press a
                // default button.
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

    if (watched == ListBox2) {
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
            ListBox2Click(); // reports its own failures
            return true;
        }
        return false;
    }

    for (QComboBox *combo : m_combos) {
        // Keys typed into an editable combo arrive at its line edit, so both objects count as the
        // combo. For a combo that is not editable lineEdit() is null and matches nothing.
        if (!combo || (watched != combo && watched != combo->lineEdit()))
            continue;
        // Losing the focus hides the list, except when it goes to a popup: opening the combo's own
        // drop-down does that, and hiding then would take the list away as the user reaches for
        // it.
        if (event->type() == QEvent::FocusOut && watched == combo &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            combo->hide();
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // This combo alone takes typed text as an answer, so Enter and Escape go to
            // sizeComboKey instead of the combo.
            if (combo == m_combos[2] && (isEnter(key) || key->key() == Qt::Key_Escape)) {
                platform::guarded(this, [&] { sizeComboKey(key->key()); });
                return true;
            }
            // Enter in the other lists only confirms what the list already shows.
            if (isEnter(key))
                return true;
        }
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

// Finds the field from the signal's sender, so it does nothing unless a search edit's signal led
// here. Edit2DblClick can pass through because sender() stays set while the slot runs.
void TPQuery::EditDialog() {
    const auto edit = std::find(m_edits.begin(), m_edits.end(), sender());
    if (edit != m_edits.end())
        platform::guarded(this, [&] { pickAndOffer(int(edit - m_edits.begin()) + 1, false); });
}

void TPQuery::Edit2DblClick() {
    EditDialog();
}

void TPQuery::pickAndOffer(int field, bool fromKeyboard) {
    // Stored before anything is shown, because a typed value comes back later through
    // takeTypedValue, which uses this number to find the edit to fill.
    m_state.composition.SearchFieldNo = quint16(field);
    if (hasCriteriaList(field) && CheckBox1->isChecked()) {
        QComboBox *combo = criteriaCombo(field);
        combo->show();
        combo->raise();
        // A keyboard user needs the list in reach; a mouse user picks from it directly.
        if (fromKeyboard)
            combo->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_state.PollenEditdlg().offer();
}

void TPQuery::hideRunButton() {
    SpeedButton11->setEnabled(false);
    SpeedButton11->hide();
}

// Without an edit for the stored field number the text is not copied, but the proposal is still
// made.
void TPQuery::takeTypedValue(const QString &value) {
    if (QLineEdit *edit = searchEdit(m_state.composition.SearchFieldNo))
        edit->setText(value);
    showProposal(m_composer.proposeTyped(value));
}

void TPQuery::ListBox3Click() {
    auto *combo = qobject_cast<QComboBox *>(sender());
    if (!combo)
        return;
    platform::guarded(this, [&] {
        const QString item = combo->currentText();
        hideCriteriaCombos();
        showProposal(m_composer.proposeListItem(item));
    });
}

// Escape hides the lists and proposes nothing; Enter hides them and proposes the text as it stood
// in the combo.
void TPQuery::sizeComboKey(int key) {
    const QString text = m_combos[2]->currentText();
    hideCriteriaCombos();
    if (key != Qt::Key_Escape)
        showProposal(m_composer.proposeSizeComboText(text));
}

void TPQuery::ComboBox1Exit() {
    if (auto *combo = qobject_cast<QComboBox *>(sender()))
        combo->hide();
}

void TPQuery::Edit3Enter() {
    for (auto it = m_combos.rbegin(); it != m_combos.rend(); ++it) {
        if (*it)
            (*it)->hide();
    }
}

void TPQuery::hideCriteriaCombos() {
    Edit3Enter();
}

void TPQuery::setStatementLines() {
    // Refilling the list can move its current row, and currentRowChanged would then make
    // ListBox1Click offer a deletion nobody asked for.
    const QSignalBlocker blocker(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(m_composer.lines());
}

// Opens the proposal for an answer: the line can be edited in Memo2, then SpeedButton14 accepts it
// or SpeedButton1 cancels it. Both end in endProposal, which brings the run button back.
void TPQuery::showProposal(const QString &line) {
    setStatementLines();
    Memo2->setPlainText(line);
    Memo2->setEnabled(true);
    Memo2->show();
    Memo2->raise();
    for (QToolButton *button : {SpeedButton14, SpeedButton1}) {
        button->setEnabled(true);
        button->show();
    }
    Memo2->setFocus();
}

void TPQuery::endProposal() {
    // The buttons about to go may hold the focus; a keyboard user goes on to the run button.
    const bool hadFocus = SpeedButton14->hasFocus() || SpeedButton1->hasFocus();
    for (QToolButton *button : {SpeedButton14, SpeedButton1}) {
        button->setEnabled(false);
        button->hide();
    }
    SpeedButton11->setEnabled(true);
    SpeedButton11->show();
    if (hadFocus)
        SpeedButton11->setFocus(Qt::TabFocusReason);
}

void TPQuery::SpeedButton14Click() {
    endProposal();
    const QStringList memo = QueryComposer::textLines(Memo2->toPlainText());
    // Only the first line of the memo is accepted: from two lines "a" and "b", "a" is passed on.
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    m_composer.accept(memo.value(0));
    Memo2->setEnabled(false);
    Memo2->hide();
    setStatementLines();
}

void TPQuery::SpeedButton1Click() {
    endProposal();
    Memo2->setEnabled(false);
    Memo2->hide();
    m_composer.cancel();
    setStatementLines();
}

void TPQuery::ListBox1Click() {
    const int row = ListBox1->currentRow();
    // Rows 0 and 1 are not offered for deletion, and -1, meaning no current row, stops here too.
    // Row 2 is the first that can go.
    if (row < 2)
        return;
    m_state.DeleteqDlg().offer(ListBox1->item(row)->text());
}

// The row is read when the deletion is confirmed, not remembered from the offer, because the
// modeless dialog leaves the list usable meanwhile.
void TPQuery::deleteSelectedLine() {
    m_composer.removeLine(ListBox1->currentRow());
    setStatementLines();
}

void TPQuery::New1Click() {
    m_composer.newStatement();
    setStatementLines();
    for (QLineEdit *edit : m_edits)
        edit->clear();
}

// Swaps the list for Memo1 with the statement as text, one line each. SpeedButton7Click and
// SpeedButton6Click are the two ways back, and both undo the heading and the swap.
void TPQuery::SpeedButton8Click() {
    setStatementHeading(255);
    ListBox1->setEnabled(false);
    ListBox1->hide();
    Memo1->setPlainText(m_composer.beginEdit().join(QLatin1Char('\n')));
    Memo1->setEnabled(true);
    Memo1->show();
    Memo1->setFocus();
}

void TPQuery::EditQuery1Click() {
    SpeedButton8Click();
}

void TPQuery::SpeedButton7Click() {
    // Outside an edit there is nothing to store: the statement stays as it is.
    if (!m_composer.store(QueryComposer::textLines(Memo1->toPlainText())))
        return;
    // Reached only once store has taken the text, so a refused store leaves the memo and the
    // heading untouched.
    setStatementHeading(254);
    Memo1->hide();
    Memo1->setEnabled(false);
    ListBox1->setEnabled(true);
    ListBox1->show();
    setStatementLines();
}

// Unlike SpeedButton7Click this does not refill the list: it was merely hidden during the edit and
// still holds the lines from before.
void TPQuery::SpeedButton6Click() {
    setStatementHeading(254);
    m_composer.drop();
    Memo1->hide();
    Memo1->setEnabled(false);
    ListBox1->setEnabled(true);
    ListBox1->show();
}

} // namespace florasta::query
