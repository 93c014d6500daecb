/*
 * Lays out the About box in fixed pixel coordinates: a raised panel with the icon and three lines
 * of text, and an OK button below it. The dialog or its panel owns each widget, so nothing is
 * deleted by hand.
 */
#include "taboutbox.h"

#include "dialogparts.h"
#include "mainimages.h"

#include "app/programcontext.h"
#include "platform/ui/errorreport.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace florasta::shell {

namespace {

// The position is relative to the parent. In Panel1, 281 wide, the label runs from 80 to 273,
// clear of the icon, which ends at 73.
QLabel *centredLabel(QWidget *parent, const char *name, const QString &text, int y) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(80, y, 193, 16);
    setDialogFont(label);
    return label;
}

} // namespace

TAboutBox::TAboutBox(app::ProgramContext &context, QWidget *parent)
    : QDialog(parent) {
    setUpFixedDialog(this, "AboutBox", 298, 144);
    // setUpFixedDialog() has just put the bold font on the whole dialog; an empty QFont takes it
    // off again, so that the button does not inherit it.
    setFont(QFont()); // only the three labels carry the dialog font
    const QString title = platform::applicationTitle();
    setWindowTitle(QStringLiteral("About ") + title);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 89);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 65, 65);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(mainImage(int(MainImage::PlantField)).pixmap(65, 65));

    ProductName = centredLabel(Panel1, "ProductName", title + QStringLiteral(" Database"), 16);
    Version =
        centredLabel(Panel1, "Version", QStringLiteral("version ") + context.values().version, 32);
    Comments =
        centredLabel(Panel1, "Comments", QStringLiteral("A pollen atlas for beekeepers"), 56);

    // The button is centred in the width of 298: (298 - 77) / 2 is about 111. Its top at 106 lies
    // 9 below the panel's lower edge at 97.
    OKButton = glyphButton(this, "OKButton", QStringLiteral("OK"), QStyle::SP_DialogOkButton,
                           QRect(111, 106, 77, 27));
    // Enter presses the default button, and so closes the box.
    OKButton->setDefault(true);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace florasta::shell
