/*
 * Asks for one text value in a small fixed-size modeless dialog. offer stores the label, empties
 * the edit and shows the window; FormActivate then sets focus and label and emits activated; OK
 * closes the window and emits valueEntered if something was typed. The same dialog can be offered
 * again, so nothing from the last use may remain in the edit.
 */
#include "tpolleneditdlg.h"

#include "querywidgets.h"

#include "platform/ui/handlerguard.h"
#include "platform/ui/screencentre.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace florasta::query {

TPollenEditdlg::TPollenEditdlg()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("PollenEditdlg"));
    setWindowTitle(QStringLiteral("Enter Data"));
    setModal(false);
    setFixedSize(313, 124);
    Bevel1 = makeBevel(this, "Bevel1", QRect(8, 8, 297, 73), false);
    Label1 = makeLabel(this, "Label1", QString(), QPoint(24, 20));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(24, 44, 265, 21);
    Label1->setBuddy(Edit1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(119, 90, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TPollenEditdlg::OKBtnClick);
}

void TPollenEditdlg::offer(const QString &fieldLabel) {
    m_fieldLabel = fieldLabel;
    Edit1->clear();
    // A dialog that is already open stays where the user has moved it.
    if (!isVisible())
        platform::centreOnScreen(this);
    show();
    raise();
    activateWindow();
    // Activation comes late, or not at all, on some desktops; the dialog is ready either way.
    FormActivate();
}

// Adds to the direct call in offer, so activated can be emitted more than once for one offer and
// its receivers must bear repeats.
bool TPollenEditdlg::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TPollenEditdlg::FormActivate() {
    platform::guarded(this, [&] {
        Edit1->setFocus();
        setLabelText(Label1, m_fieldLabel);
        Edit1->setAccessibleName(m_fieldLabel);
        emit activated();
    });
}

void TPollenEditdlg::OKBtnClick() {
    platform::guarded(this, [&] {
        // Closing first means the receivers of valueEntered run with this dialog already hidden.
        // The edit keeps its text through the close, and an empty value ends the entry without a
        // signal.
        close();
        const QString value = Edit1->text();
        if (value.isEmpty())
            return;
        emit valueEntered(value);
    });
}

} // namespace florasta::query
