/*
 * Builds the frames, labels and glyph buttons that the windows place by fixed coordinates; each
 * maker hands its widget to the given parent, which then owns and deletes it, and returns it for
 * further setup.
 */
#include "querywidgets.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace florasta::query {

QFrame *makeBevel(QWidget *parent, const char *name, QRect geometry, bool raised) {
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1StringView(name));
    bevel->setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
    bevel->setGeometry(geometry);
    return bevel;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QPoint at) {
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->move(at);
    setLabelText(label, text);
    return label;
}

QToolButton *makeSpeedButton(QWidget *parent, const char *name, QStyle::StandardPixmap glyph,
                             QPoint at, const QString &hint) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1StringView(name));
    // The icon comes from the parent's style, so this maker, unlike the other two, needs a parent
    // that is not null.
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setGeometry(QRect(at, QSize(25, 25)));
    setHint(button, hint);
    return button;
}

void setHint(QWidget *control, const QString &hint) {
    control->setToolTip(hint);
    control->setAccessibleName(hint);
}

void setLabelText(QLabel *label, const QString &text) {
    label->setText(text);
    // Without a layout a label keeps its size when its text changes, and a longer text would be
    // cut off.
    label->adjustSize();
}

} // namespace florasta::query
