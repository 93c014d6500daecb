#include "modifiedkeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace florasta::dbwidgets {

namespace {

class ModifiedKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) || key->text().isEmpty())
            return false;
        QKeyEvent bare(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                       key->nativeVirtualKey(), key->nativeModifiers(), QString(),
                       key->isAutoRepeat(), quint16(key->count()), key->device());
        // Straight to the control: sent through the application, a key the control leaves
        // would reach the window twice, once bare and once as it came.
        static_cast<QObject *>(watched)->event(&bare);
        key->setAccepted(bare.isAccepted());
        return true;
    }
};

class DocumentEnds : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->matches(QKeySequence::MoveToStartOfDocument) &&
            !key->matches(QKeySequence::MoveToEndOfDocument))
            return false;
        key->ignore(); // no claim on the key: a shortcut of the window may take it
        return true;
    }
};

} // namespace

void keepModifiedKeysFromTyping(QWidget *control) {
    control->installEventFilter(new ModifiedKeys(control));
}

void leaveDocumentEndsToTheWindow(QWidget *control) {
    control->installEventFilter(new DocumentEnds(control));
}

} // namespace florasta::dbwidgets
