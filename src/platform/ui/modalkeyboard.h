#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;
class QWindow;

namespace florasta::platform {

// Keeps the keyboard with a modal window for as long as it is open. The window system's word
// that a window is active comes later than the window itself: after the next turn of the event
// loop (a timer of the program may run first), and without a window manager perhaps never. And
// the word for the window below, asked for when the previous modal window closed, may come only
// after the next one has opened, and would leave the keyboard on a window that this one blocks.
// So the window takes the keyboard the moment it shows, and takes it back from the window below.
class ModalKeyboard : public QObject {
public:
    explicit ModalKeyboard(QDialog *dialog);
    ~ModalKeyboard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeKeyboard();
    void focusWindowChanged(QWindow *window);

    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_below;
};

} // namespace florasta::platform
