#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;
class QWindow;

namespace florasta::platform {

// Keeps the keyboard with a modal window for as long as it is open. When a modal window closes,
// the window below is asked to take the keyboard back; the window system's answer may come only
// after the next modal window has opened (a busy program, a slow window manager), and would
// leave the keyboard on a window that the new one blocks, where every key is lost. Such a late
// answer is put right: the modal window takes the keyboard back.
class ModalKeyboard : public QObject {
public:
    explicit ModalKeyboard(QDialog *dialog);

private:
    void focusWindowChanged(QWindow *window);

    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_below;
};

} // namespace florasta::platform
