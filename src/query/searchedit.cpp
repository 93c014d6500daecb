/*
 * A line edit that turns focus, clicks and Enter into signals, the picks carrying its field
 * number, and leaves the rest of the handling to QLineEdit.
 */
#include "searchedit.h"

#include "searchfields.h"

#include <QKeyEvent>

namespace florasta::query {

SearchEdit::SearchEdit(int field, QWidget *parent)
    : QLineEdit(parent)
    , m_field(field) {
    setObjectName(QStringLiteral("Edit%1").arg(field));
}

bool SearchEdit::picksOnClick() const {
    // The qualifier is needed: the bare name would find this method, not the free function.
    return query::picksOnClick(m_field);
}

void SearchEdit::setShowsCapitals() {
    connect(this, &QLineEdit::textChanged, this, [this] {
        // setText() emits textChanged again and the test ends the round: "abc" becomes "ABC",
        // which equals its own upper case.
        if (text() != text().toUpper())
            setText(text().toUpper());
    });
}

void SearchEdit::focusInEvent(QFocusEvent *event) {
    emit entered();
    QLineEdit::focusInEvent(event);
}

void SearchEdit::mousePressEvent(QMouseEvent *event) {
    if (picksOnClick())
        emit picked(m_field, false);
    QLineEdit::mousePressEvent(event);
}

void SearchEdit::mouseDoubleClickEvent(QMouseEvent *event) {
    if (!picksOnClick())
        emit picked(m_field, false);
    QLineEdit::mouseDoubleClickEvent(event);
}

void SearchEdit::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit picked(m_field, true);
        // Enter is consumed here, so it does not go on to press a dialog's default button.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace florasta::query
