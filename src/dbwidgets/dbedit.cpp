/*
 * Ties a one-line text edit to a table field through m_binding. Typing travels from textEdited to
 * userChanged(), which starts the record edit and marks the change; a focus loss then writes it.
 * In the other direction the binding calls showField to load the text and bindingStateChanged to
 * refresh the read-only state.
 */
#include "dbedit.h"

#include "focusreason.h"
#include "lengthlimit.h"
#include "modifiedkeys.h"

#include "engine/field.h"
#include "platform/ui/handlerguard.h"

#include <QKeyEvent>

namespace florasta::dbwidgets {

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_binding(this, *this) {
    // Both arguments are callbacks, so the validator can ask for the current limit after the field
    // or typing limit changes.
    setValidator(new LengthLimit(
        this, [this] { return effectiveLimit(); }, [this] { return m_binding.isSetting(); }));
    connect(this, &QLineEdit::textEdited, this,
            [this] { platform::guarded(this, [&] { m_binding.userChanged(); }); });
    leaveDocumentEndsToTheWindow(this);
    bindingStateChanged();
}

void DBEdit::setTypingLimit(int characters) {
    m_limit = characters;
}

int DBEdit::effectiveLimit() const {
    // With no typing limit, a field of size 30 gives 30.
    if (m_limit > 0)
        return m_limit;
    const engine::Field *own = m_binding.field();
    return own ? own->size() : 0;
}

void DBEdit::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && m_binding.isModified()) {
        // Showing the stored value again reads the record, which can fail.
        platform::guarded(this, [this] { m_binding.reset(); });
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event) {
    if (isRealFocusChange(event))
        platform::guarded(this, [&] { m_binding.write(); });
    QLineEdit::focusOutEvent(event);
}

void DBEdit::showField(engine::Field *field) {
    setText(field ? field->asString() : QString());
    // setText leaves the cursor at the end, which would scroll a long value's beginning out of
    // view.
    setCursorPosition(0);
}

void DBEdit::writeField(engine::Field &field) {
    field.setAsString(text());
}

void DBEdit::bindingStateChanged() {
    setReadOnly(!m_binding.canModify());
}

} // namespace florasta::dbwidgets
