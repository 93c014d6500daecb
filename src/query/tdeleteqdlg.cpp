/*
 * Asks before a line is deleted and reports only a yes. offer() shows the line in a read-only edit
 * and returns at once; OK emits deleteConfirmed() and closes, while Cancel just closes. The
 * deletion itself is left to whoever listens.
 */
#include "tdeleteqdlg.h"

#include "querywidgets.h"

#include "platform/ui/handlerguard.h"
#include "platform/ui/screencentre.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace florasta::query {

TDeleteqDlg::TDeleteqDlg()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("DeleteqDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setModal(false);
    setFixedSize(313, 124);
    Bevel1 = makeBevel(this, "Bevel1", QRect(8, 8, 297, 73), false);
    Label1 = makeLabel(this, "Label1", QStringLiteral("Delete  Item ?"), QPoint(24, 20));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(24, 44, 265, 21);
    Edit1->setReadOnly(true);
    Edit1->setAccessibleName(Label1->text());
    Label1->setBuddy(Edit1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(79, 90, 75, 25);
    // Enter confirms, unless the Cancel button has the focus.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(159, 90, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &TDeleteqDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TDeleteqDlg::CancelBtnClick);
}

void TDeleteqDlg::offer(const QString &line) {
    Edit1->setText(line);
    // A dialog already open stays where the user moved it; only its text changes and it comes to
    // the front.
    if (!isVisible())
        platform::centreOnScreen(this);
    show();
    raise();
    activateWindow();
}

void TDeleteqDlg::OKBtnClick() {
    platform::guarded(this, [&] {
        // Directly connected listeners run before the dialog closes; if one throws, close() is
        // skipped and the dialog stays up.
        emit deleteConfirmed();
        close();
    });
}

void TDeleteqDlg::CancelBtnClick() {
    close();
}

} // namespace florasta::query
