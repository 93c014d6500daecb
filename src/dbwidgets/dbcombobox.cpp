#include "dbcombobox.h"

#include "focusreason.h"

#include "engine/field.h"
#include "platform/ui/handlerguard.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace florasta::dbwidgets {

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_binding(this, *this) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would finish a half-typed value with a listed one behind the user's back.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DBComboBox::userEdited);
    connect(this, &QComboBox::activated, this, &DBComboBox::userEdited);
    bindingStateChanged();
}

void DBComboBox::userEdited() {
    platform::guarded(this, [&] { m_binding.userChanged(); });
}

void DBComboBox::setItems(const QStringList &items) {
    const QString shown = currentText();
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
    setEditText(shown);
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
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::focusInEvent(QFocusEvent *event) {
    QComboBox::focusInEvent(event);
    // The first focus of a newly shown window comes as a window activation, so "entered" fires
    // whenever the focus arrives from outside the box, however it comes.
    if (!m_inside) {
        m_inside = true;
        emit entered();
    }
}

void DBComboBox::focusOutEvent(QFocusEvent *event) {
    QComboBox::focusOutEvent(event);
    if (!isRealFocusChange(event))
        return;
    m_inside = false;
    if (platform::guarded(this, [&] { m_binding.write(); }))
        emit exited();
}

void DBComboBox::showField(engine::Field *field) {
    setCurrentIndex(-1);
    setEditText(field ? field->asString() : QString());
}

void DBComboBox::writeField(engine::Field &field) {
    field.setAsString(currentText());
}

void DBComboBox::bindingStateChanged() {
    lineEdit()->setReadOnly(!m_binding.canModify());
}

} // namespace florasta::dbwidgets
