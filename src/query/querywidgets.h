#pragma once

#include <QStyle>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

namespace florasta::query {

// Small builders shared by the query builder's windows, which place their controls at their
// design positions.
QFrame *makeBevel(QWidget *parent, const char *name, QRect geometry, bool raised);
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QPoint at);
// A glyph button: the icon gives the normal and the disabled look; the hint doubles as its
// accessible name.
QToolButton *makeSpeedButton(QWidget *parent, const char *name, QStyle::StandardPixmap glyph,
                             QPoint at, const QString &hint);
void setHint(QWidget *control, const QString &hint);
// Sets a label's text and lets its width follow it.
void setLabelText(QLabel *label, const QString &text);

} // namespace florasta::query
