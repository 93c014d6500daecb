/*
 * Carries values between one control and one table field. Table notifications lead to show(),
 * which reloads the control and drops the mark; user changes enter through userChanged(), which
 * sets the mark, and write() passes a marked value to the control's writeField.
 */
#include "fieldbinding.h"

#include "modifiedkeys.h"

#include "engine/field.h"
#include "engine/table.h"

#include <QScopeGuard>
#include <QWidget>

namespace florasta::dbwidgets {

FieldBinding::FieldBinding(QWidget *widget, BoundControl &control)
    : QObject(widget)
    , m_control(control) {
    keepModifiedKeysFromTyping(widget);
}

FieldBinding::~FieldBinding() = default;

void FieldBinding::setTable(engine::Table *table) {
    FieldDataLink::setTable(table);
    activeChanged();
}

void FieldBinding::setFieldName(const QString &name) {
    FieldDataLink::setFieldName(name);
    activeChanged();
}

bool FieldBinding::canModify() const {
    const engine::Field *own = field();
    return own && !own->isReadOnly();
}

bool FieldBinding::isEditing() const {
    const engine::Table *t = table();
    return t && t->isEditing();
}

bool FieldBinding::startEdit() {
    return canModify() && edit();
}

bool FieldBinding::userChanged() {
    if (isSetting())
        return false;
    if (!canModify()) {
        show();
        return false;
    }
    // If m_shown is 4 here and edit() reloads the record, show() makes it 5 and the change is not
    // marked.
    const int shownBefore = m_shown;
    if (!edit()) {
        show();
        return false;
    }
    // Entering edit state re-reads the record; when it had changed on disk the control now shows
    // the stored value and the user's change is gone.
    if (m_shown != shownBefore)
        return false;
    m_modified = true;
    emit modified();
    return true;
}

void FieldBinding::write() {
    if (!m_modified)
        return;
    engine::Field *own = field();
    // Without a field or an edit in progress there is nowhere to write, so the mark is dropped.
    if (!own || !isEditing()) {
        m_modified = false;
        return;
    }
    m_writing = true;
    // The guard resets the flag even if writeField throws, while m_modified is cleared only after
    // success.
    const auto written = qScopeGuard([this] { m_writing = false; });
    m_control.writeField(*own);
    m_modified = false;
}

void FieldBinding::reset() {
    show();
}

void FieldBinding::show() {
    // A counter rather than a flag, so a nested show() does not end the outer one's setting state
    // early.
    ++m_setting;
    const auto shown = qScopeGuard([this] { --m_setting; });
    m_modified = false;
    ++m_shown;
    m_control.showField(field());
}

void FieldBinding::activeChanged() {
    show();
    m_control.bindingStateChanged();
}

void FieldBinding::stateChanged() {
    m_control.bindingStateChanged();
}

void FieldBinding::recordChanged(engine::Field *changed) {
    // A null argument stands for the whole record and reloads the control too.
    if (changed && changed != field())
        return;
    show();
}

void FieldBinding::updateData() {
    write();
}

} // namespace florasta::dbwidgets
