/*
 * Ties a multi-line text edit to a table field through m_binding. User changes mark the record as
 * edited, a real focus loss writes the text, and the binding calls back to load text or update the
 * read-only state.
 */
#include "dbmemo.h"

#include "focusreason.h"

#include "engine/field.h"
#include "platform/ui/handlerguard.h"

#include <QKeyEvent>

namespace florasta::dbwidgets {

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_binding(this, *this) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for setPlainText, so without this test loading a record would
        // count as a user change and start an edit.
        if (!m_binding.isSetting())
            platform::guarded(this, [&] { m_binding.userChanged(); });
    });
    bindingStateChanged();
}

void DBMemo::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && m_binding.isModified()) {
        // Showing the stored value again reads the record, which can fail.
        platform::guarded(this, [this] { m_binding.reset(); });
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent *event) {
    if (isRealFocusChange(event))
        platform::guarded(this, [&] { m_binding.write(); });
    QPlainTextEdit::focusOutEvent(event);
}

void DBMemo::showField(engine::Field *field) {
    setPlainText(field ? field->asString() : QString());
}

void DBMemo::writeField(engine::Field &field) {
    field.setAsString(toPlainText());
}

void DBMemo::bindingStateChanged() {
    setReadOnly(!m_binding.canModify());
}

} // namespace florasta::dbwidgets
