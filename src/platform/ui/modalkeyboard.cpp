#include "modalkeyboard.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

namespace florasta::platform {

ModalKeyboard::ModalKeyboard(QDialog *dialog)
    : m_dialog(dialog)
    , m_below(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ModalKeyboard::focusWindowChanged);
}

void ModalKeyboard::focusWindowChanged(QWindow *window) {
    if (!window || !m_below || window != m_below->windowHandle())
        return;
    if (!m_dialog || !m_dialog->isVisible() || QApplication::activeModalWidget() != m_dialog)
        return;
    QApplication::setActiveWindow(m_dialog); // at once, for the program's own code
    m_dialog->activateWindow();              // and asked of the window system
}

} // namespace florasta::platform
