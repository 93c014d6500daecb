/*
 * Gives the small dialogs their common frame, font and buttons, so that each needs only its own
 * contents and coordinates.
 */
#include "dialogparts.h"

#include "platform/ui/screencentre.h"

#include <QDialog>
#include <QPushButton>

namespace florasta::shell {

void setUpFixedDialog(QDialog *dialog, const char *objectName, int width, int height) {
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    dialog->setFixedSize(width, height);
    setDialogFont(dialog);
    platform::centreOnScreen(dialog);
}

void setDialogFont(QWidget *widget) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels keeps the text in proportion to the dialogs' fixed pixel coordinates; a
    // size in points would grow with the screen's resolution setting.
    font.setPixelSize(11);
    font.setBold(true);
    widget->setFont(font);
}

QPushButton *glyphButton(QWidget *parent, const char *objectName, const QString &caption,
                         QStyle::StandardPixmap glyph, const QRect &geometry) {
    // The parent owns the button, and the glyph comes from the parent's style.
    auto *button = new QPushButton(parent->style()->standardIcon(glyph), caption, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setGeometry(geometry);
    button->setAccessibleName(spokenName(caption));
    return button;
}

QString spokenName(QString caption) {
    // The caption is a copy, so the button keeps its access key: "&Open" is shown, "Open" is
    // spoken.
    return caption.remove(u'&');
}

} // namespace florasta::shell
