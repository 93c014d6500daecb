/*
 * Shows a field's text in a label, blank when there is no field.
 */
#include "dbtext.h"

#include "engine/field.h"

namespace florasta::dbwidgets {

DBText::DBText(QWidget *parent)
    : QLabel(parent)
    , m_binding(this, *this) {
    // Field text containing markup appears literally.
    setTextFormat(Qt::PlainText);
}

void DBText::showField(engine::Field *field) {
    setText(field ? field->asString() : QString());
}

} // namespace florasta::dbwidgets
