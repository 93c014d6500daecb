#include "searchfieldpanel.h"

#include "composition.h"
#include "querybuilderstate.h"
#include "searchedit.h"
#include "searchfields.h"
#include "tpolleneditdlg.h"

#include "platform/ui/handlerguard.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace florasta::query {

namespace {

constexpr int SizeField = 3;

bool isEnter(const QKeyEvent *event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

SearchFieldPanel::SearchFieldPanel(const Controls &controls, QueryComposer &composer,
                                   QueryBuilderState &state, QWidget *window)
    : QObject(window)
    , m_controls(controls)
    , m_composer(composer)
    , m_state(state)
    , m_window(window) {
    for (const SearchFieldInfo &field : searchFields()) {
        SearchEdit *edit = m_controls.edits[field.number - 1];
        connect(edit, &SearchEdit::entered, this, &SearchFieldPanel::hideCriteriaLists);
        connect(edit, &SearchEdit::picked, this, [this](int number, bool fromKeyboard) {
            platform::guarded(m_window, [&] { pick(number, fromKeyboard); });
        });
        QComboBox *list = combo(field.number);
        if (!list || !field.characteristic)
            continue;
        m_criteria.append({field.characteristic, list});
        // Inline completion would finish a half-typed value with a listed one, which Enter
        // then proposes as well as the typed text.
        list->setCompleter(nullptr);
        list->installEventFilter(this);
        list->lineEdit()->installEventFilter(this);
        connect(list, &QComboBox::activated, this, [this, list] {
            // Qt also calls a typed text that equals an item chosen when the focus leaves the
            // list (Enter and Esc hide it, Tab leaves it): that is no pick.
            if (!m_left.contains(list))
                chooseListItem(list);
        });
    }
}

QLineEdit *SearchFieldPanel::edit(int field) const {
    return field >= 1 && field <= FieldCount ? m_controls.edits[field - 1] : nullptr;
}

QLabel *SearchFieldPanel::label(int field) const {
    return field >= 1 && field <= FieldCount ? m_controls.labels[field - 1] : nullptr;
}

QComboBox *SearchFieldPanel::combo(int field) const {
    return field >= 1 && field <= FieldCount ? m_controls.combos[field - 1] : nullptr;
}

void SearchFieldPanel::pick(int field, bool fromKeyboard) {
    m_state.composition.SearchFieldNo = quint16(field);
    if (hasCriteriaList(field) && m_controls.predefinedEntries->isChecked()) {
        QComboBox *list = combo(field);
        m_left.remove(list);
        list->show();
        list->raise();
        // A keyboard user needs the list in reach; a mouse user picks from it directly.
        if (fromKeyboard)
            list->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QLabel *fieldLabel = label(field);
    m_state.PollenEditdlg().offer(fieldLabel ? fieldLabel->text() : QString());
}

void SearchFieldPanel::chooseListItem(QComboBox *list) {
    platform::guarded(m_window, [&] {
        const QString item = list->currentText();
        hideCriteriaLists();
        emit proposed(m_composer.proposeListItem(item));
    });
}

void SearchFieldPanel::takeTypedValue(const QString &value) {
    if (QLineEdit *typedInto = edit(m_state.composition.SearchFieldNo))
        typedInto->setText(value);
    emit proposed(m_composer.proposeTyped(value));
}

void SearchFieldPanel::sizeListKey(int key) {
    const QString text = combo(SizeField)->currentText();
    hideCriteriaLists();
    if (key != Qt::Key_Escape)
        emit proposed(m_composer.proposeSizeComboText(text));
}

void SearchFieldPanel::hideCriteriaLists() {
    for (auto it = m_controls.combos.rbegin(); it != m_controls.combos.rend(); ++it) {
        if (*it)
            (*it)->hide();
    }
}

void SearchFieldPanel::clearEdits() {
    for (QLineEdit *searchEdit : m_controls.edits)
        searchEdit->clear();
}

bool SearchFieldPanel::eventFilter(QObject *watched, QEvent *event) {
    const auto owner = std::find_if(m_criteria.cbegin(), m_criteria.cend(), [&](const auto &c) {
        return watched == c.box || watched == c.box->lineEdit();
    });
    if (owner == m_criteria.cend())
        return false;
    QComboBox *list = owner->box;
    // Opening the drop-down takes the focus away twice: once for the popup, and once more in
    // the ordinary way as the popup's window takes over; neither means the user left the list.
    if (event->type() == QEvent::FocusOut && watched == list &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
        !list->view()->isVisible()) {
        m_left.insert(list);
        list->hide();
    } else if (event->type() == QEvent::FocusIn && watched == list) {
        m_left.remove(list);
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (list == combo(SizeField) && (isEnter(key) || key->key() == Qt::Key_Escape)) {
            platform::guarded(m_window, [&] { sizeListKey(key->key()); });
            return true;
        }
        // Enter in the other lists only confirms what the list already shows.
        if (isEnter(key))
            return true;
    }
    return false;
}

} // namespace florasta::query
