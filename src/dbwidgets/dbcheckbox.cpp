/*
 * Shows a nullable true/false field as a three-state box, with the partly checked state standing
 * for null. User changes are reported to the binding at once, and a real loss of focus makes it
 * write.
 */
#include "dbcheckbox.h"

#include "focusreason.h"

#include "engine/field.h"
#include "platform/ui/handlerguard.h"

namespace florasta::dbwidgets {

DBCheckBox::DBCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , m_binding(this, *this) {
    setTristate(true);
    connect(this, &QCheckBox::stateChanged, this, [this] {
        // Showing a record also changes the state, and that must not count as an edit.
        if (!m_binding.isSetting())
            platform::guarded(this, [&] { m_binding.userChanged(); });
    });
    bindingStateChanged();
}

void DBCheckBox::nextCheckState() {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void DBCheckBox::focusOutEvent(QFocusEvent *event) {
    if (isRealFocusChange(event))
        platform::guarded(this, [&] { m_binding.write(); });
    QCheckBox::focusOutEvent(event);
}

void DBCheckBox::showField(engine::Field *field) {
    if (!field || field->isNull())
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(field->asBoolean() ? Qt::Checked : Qt::Unchecked);
}

void DBCheckBox::writeField(engine::Field &field) {
    // An untouched grey box thus stores null, not false.
    if (checkState() == Qt::PartiallyChecked)
        field.clear();
    else
        field.setAsBoolean(checkState() == Qt::Checked);
}

void DBCheckBox::bindingStateChanged() {
    setEnabled(m_binding.canModify());
}

} // namespace florasta::dbwidgets
