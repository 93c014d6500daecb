/*
 * Turns a click or an Enter press on a list view into one callback, the click through a signal and
 * the key through an event filter owned by the list.
 */
#include "plantlistchoice.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace florasta::records {

namespace {

class EnterKey : public QObject {
public:
    EnterKey(QObject *list, std::function<void()> chosen)
        : QObject(list)
        , m_chosen(std::move(chosen)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_chosen();
        return true; // the window's default button is not meant
    }

private:
    std::function<void()> m_chosen;
};

} // namespace

void followPlantChoice(QAbstractItemView *list, std::function<void()> chosen) {
    QObject::connect(list, &QAbstractItemView::clicked, list, [chosen] { chosen(); });
    // The click lambda holds its own copy of `chosen`, so this one can be moved.
    list->installEventFilter(new EnterKey(list, std::move(chosen)));
}

} // namespace florasta::records
