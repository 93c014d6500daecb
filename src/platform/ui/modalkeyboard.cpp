#include "modalkeyboard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWindow>

namespace florasta::platform {

ModalKeyboard::ModalKeyboard(QDialog *dialog)
    : m_dialog(dialog)
    , m_below(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr) {
    dialog->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ModalKeyboard::focusWindowChanged);
}

ModalKeyboard::~ModalKeyboard() {
    if (m_dialog)
        m_dialog->removeEventFilter(this);
}

bool ModalKeyboard::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_dialog && event->type() == QEvent::Show)
        takeKeyboard();
    return false;
}

void ModalKeyboard::takeKeyboard() {
    if (!m_dialog || !m_dialog->isVisible() || QApplication::activeWindow() == m_dialog)
        return;
    QApplication::setActiveWindow(m_dialog); // at once, for the program's own code
    m_dialog->activateWindow();              // and asked of the window system, which agrees later
}

void ModalKeyboard::focusWindowChanged(QWindow *window) {
    if (window && m_below && window == m_below->windowHandle())
        takeKeyboard();
}

} // namespace florasta::platform
