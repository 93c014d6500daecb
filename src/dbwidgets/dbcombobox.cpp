#include "dbcombobox.h"

#include "focusreason.h"
#include "modifiedkeys.h"

#include "engine/field.h"
#include "platform/ui/handlerguard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>

namespace florasta::dbwidgets {

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_binding(this, *this) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would finish a half-typed value with a listed one behind the user's back.
    setCompleter(nullptr);
    // Typing and a pick from the drop-down both change the edit text; "activated" is no sign of
    // a user edit, since Qt also emits it when the focus leaves a box whose text equals an item.
    connect(this, &QComboBox::editTextChanged, this, &DBComboBox::textChanged);
    leaveDocumentEndsToTheWindow(this);
    bindingStateChanged();
}

void DBComboBox::textChanged() {
    if (m_binding.isSetting() || m_qtMatching)
        return;
    platform::guarded(this, [&] {
        if (m_binding.userChanged())
            m_changedThisVisit = true;
    });
}

void DBComboBox::showText(const QString &text) {
    const QSignalBlocker block(this);
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    setEditText(text);
}

void DBComboBox::setItems(const QStringList &items) {
    const QString shown = currentText();
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    showText(shown);
}

QStringList DBComboBox::items() const {
    QStringList values;
    for (int i = 0; i < count(); ++i)
        values.append(itemText(i));
    return values;
}

void DBComboBox::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && m_binding.isModified()) {
        // Showing the stored value again reads the record, which can fail.
        platform::guarded(this, [this] { m_binding.reset(); });
        m_changedThisVisit = false;
        return;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // Enter makes Qt select the item that matches the text, letter case ignored, which would
    // turn a stored "yellow" into "Yellow" though nobody changed it.
    {
        m_qtMatching = true;
        const auto done = qScopeGuard([this] { m_qtMatching = false; });
        QComboBox::keyPressEvent(event);
    }
    if (!m_binding.isModified() && currentText() != m_shownText)
        showText(m_shownText);
}

void DBComboBox::focusInEvent(QFocusEvent *event) {
    QComboBox::focusInEvent(event);
    // The first focus of a newly shown window comes as a window activation, so "entered" fires
    // whenever the focus arrives from outside the box, however it comes.
    if (!m_inside) {
        m_inside = true;
        m_changedThisVisit = false;
        emit entered();
    }
}

void DBComboBox::focusOutEvent(QFocusEvent *event) {
    {
        // Leaving the edit part makes Qt match its text to an item, as Enter does.
        m_qtMatching = true;
        const auto done = qScopeGuard([this] { m_qtMatching = false; });
        QComboBox::focusOutEvent(event);
    }
    if (!m_binding.isModified() && currentText() != m_shownText)
        showText(m_shownText);
    if (!isRealFocusChange(event))
        return;
    m_inside = false;
    if (platform::guarded(this, [&] { m_binding.write(); }))
        emit exited();
}

void DBComboBox::showField(engine::Field *field) {
    m_shownText = field ? field->asString() : QString();
    // The matching item is selected, so the drop-down opens on the value shown.
    showText(m_shownText);
}

void DBComboBox::writeField(engine::Field &field) {
    field.setAsString(currentText());
}

void DBComboBox::bindingStateChanged() {
    lineEdit()->setReadOnly(!m_binding.canModify());
}

} // namespace florasta::dbwidgets
