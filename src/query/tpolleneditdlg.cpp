#include "tpolleneditdlg.h"

#include "querybuilderstate.h"
#include "querywidgets.h"
#include "tpquery.h"

#include "platform/ui/handlerguard.h"
#include "platform/ui/screencentre.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace florasta::query {

TPollenEditdlg::TPollenEditdlg(QueryBuilderState &state)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_state(state) {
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

void TPollenEditdlg::offer() {
    Edit1->clear();
    if (!isVisible())
        platform::centreOnScreen(this);
    show();
    raise();
    activateWindow();
    // Activation comes late, or not at all, on some desktops; the dialog is ready either way.
    FormActivate();
}

bool TPollenEditdlg::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TPollenEditdlg::FormActivate() {
    platform::guarded(this, [&] {
        Edit1->setFocus();
        TPQuery *window = m_state.window();
        if (!window)
            return;
        window->hideRunButton();
        if (const QLabel *label = window->searchLabel(m_state.composition.SearchFieldNo)) {
            setLabelText(Label1, label->text());
            Edit1->setAccessibleName(label->text());
        }
    });
}

void TPollenEditdlg::OKBtnClick() {
    platform::guarded(this, [&] {
        close();
        const QString value = Edit1->text();
        if (value.isEmpty())
            return;
        if (TPQuery *window = m_state.window()) {
            window->takeTypedValue(value);
            // The proposal waits there for the user's answer; not every desktop hands the
            // activation back when a modeless dialog closes.
            window->activateWindow();
        }
    });
}

} // namespace florasta::query
