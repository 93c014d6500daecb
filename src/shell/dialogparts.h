#pragma once

#include <QStyle>

class QDialog;
class QPushButton;
class QWidget;

namespace florasta::shell {

// The small dialogs of the configuration commands share a fixed-size frame centred on the
// screen, a bold sans-serif font and buttons with the style's standard glyphs.
void setUpFixedDialog(QDialog *dialog, const char *objectName, int width, int height);
void setDialogFont(QWidget *widget);
QPushButton *glyphButton(QWidget *parent, const char *objectName, const QString &caption,
                         QStyle::StandardPixmap glyph, const QRect &geometry);

// A caption as a screen reader should speak it: without the "&" of its access key.
QString spokenName(QString caption);

} // namespace florasta::shell
