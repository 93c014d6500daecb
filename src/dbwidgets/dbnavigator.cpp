/*
 * Builds a row of ten buttons that move through, edit and refresh an engine table. A click, or a
 * call to click(), goes through act(), which runs step() under the failure guard and conflict
 * handling and then recomputes the enabled states. Notifications from the table link reach
 * updateButtons() as well, so the row also follows changes made elsewhere. The hint, key and
 * remark of a button are kept in separate arrays and merged into one tool tip.
 */
#include "dbnavigator.h"
#include "lang/addedtexts.h"
#include "postconflict.h"

#include "engine/table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace florasta::dbwidgets {

namespace {

struct ButtonLook {
    const char *name;
    QStyle::StandardPixmap icon; // SP_CustomBase: drawn as text
    const char *text;
};

// Entries must stay in the order of DBNavigator::Button, because the constructor uses one index
// for the look, for m_buttons and for the Button value passed to act().
constexpr ButtonLook Looks[DBNavigator::ButtonCount] = {
    {"First", QStyle::SP_MediaSkipBackward, ""},   {"Prior", QStyle::SP_MediaSeekBackward, ""},
    {"Next", QStyle::SP_MediaSeekForward, ""},     {"Last", QStyle::SP_MediaSkipForward, ""},
    {"Insert", QStyle::SP_CustomBase, "+"},        {"Delete", QStyle::SP_CustomBase, "\u2212"},
    {"Edit", QStyle::SP_CustomBase, "\u25b2"},     {"Post", QStyle::SP_DialogApplyButton, ""},
    {"Cancel", QStyle::SP_DialogCancelButton, ""}, {"Refresh", QStyle::SP_BrowserReload, ""},
};

} // namespace

DBNavigator::DBNavigator(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(Looks[i].name));
        if (Looks[i].icon == QStyle::SP_CustomBase)
            button->setText(QString::fromUtf8(Looks[i].text));
        else
            button->setIcon(style()->standardIcon(Looks[i].icon));
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Reached with Tab, but a click leaves the focus (and the text being typed) in the
        // control the user is in.
        button->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(button);
        // The index is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(button, &QToolButton::clicked, this, [this, i] { act(Button(i)); });
        m_buttons[i] = button;
    }
    updateButtons();
}

DBNavigator::~DBNavigator() = default;

void DBNavigator::setTable(engine::Table *table) {
    DataLink::setTable(table);
    updateButtons();
}

void DBNavigator::setHints(const QStringList &hints) {
    for (int i = 0; i < ButtonCount; ++i) {
        // A short list blanks the remaining hints, and entries past the tenth are ignored.
        const QString hint = i < hints.size() ? hints[i] : QString();
        // "Next|Go to the next record" is kept as "Next"; a hint without a bar is kept whole.
        // hints() therefore returns the short parts, not the strings passed in.
        m_hints[i] = hint.section(QLatin1Char('|'), 0, 0);
        m_buttons[i]->setAccessibleName(m_hints[i]);
        showToolTip(i);
    }
}

QStringList DBNavigator::hints() const {
    return {m_hints.begin(), m_hints.end()};
}

void DBNavigator::setKey(Button which, const QKeySequence &key) {
    m_keys[which] = key;
    showToolTip(which);
}

void DBNavigator::setRemark(Button which, const QString &remark) {
    m_remarks[which] = remark;
    m_buttons[which]->setAccessibleDescription(remark);
    showToolTip(which);
}

// Rebuilds the whole tip from the three arrays, so the setters can be called in any order. Hint
// "Next" with key F8 and remark "Orders" gives "Next (F8)" and "Orders" on a second line.
void DBNavigator::showToolTip(int which) {
    QString tip = m_hints[which];
    if (!m_keys[which].isEmpty())
        tip += QStringLiteral(" (%1)").arg(m_keys[which].toString(QKeySequence::NativeText));
    if (!m_remarks[which].isEmpty())
        tip += u'\n' + m_remarks[which];
    m_buttons[which]->setToolTip(tip);
}

void DBNavigator::click(Button which) {
    // act() does not check the enabled state itself, so a call from code has to be stopped here.
    if (m_buttons[which]->isEnabled())
        act(which);
}

void DBNavigator::recordChanged(engine::Field *field) {
    // A non-null field reports a change within the record, which does not move the position the
    // buttons depend on.
    if (!field)
        updateButtons();
}

void DBNavigator::updateButtons() {
    engine::Table *t = table();
    // The flags below test active first, so the table pointer is not dereferenced when it is null
    // or the table is closed.
    const bool active = t && t->isActive() && isEnabled();
    const bool editing = active && t->isEditing();
    const bool up = active && !t->bof();
    const bool down = active && !t->eof();
    m_buttons[First]->setEnabled(up);
    m_buttons[Prior]->setEnabled(up);
    m_buttons[Next]->setEnabled(down);
    m_buttons[Last]->setEnabled(down);
    m_buttons[Insert]->setEnabled(active);
    // Editing counts as well, so Delete stays available during an edit even if the table reports
    // itself empty.
    m_buttons[Delete]->setEnabled(active && (!t->isEmpty() || editing));
    m_buttons[Edit]->setEnabled(active && !editing);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(active);
}

void DBNavigator::act(Button which) {
    platform::guarded(this, [&] {
        engine::Table *t = table();
        if (!t)
            return;
        // Every button that leaves a record posts an edit first, and on a shared atlas that post
        // may meet another user's change.
        settlingConflicts(*t, window(), [&] { step(*t, which); });
    });
    // A step that met the end of the table changes no record, only bof/eof.
    updateButtons();
}

// Exceptions from the table are left to pass through to act(), which has the handling around this
// call.
void DBNavigator::step(engine::Table &table, Button which) {
    switch (which) {
    case First:
        table.first();
        break;
    case Prior:
        table.prior();
        break;
    case Next:
        table.next();
        break;
    case Last:
        table.last();
        break;
    case Insert:
        table.insert();
        break;
    case Delete:
        // Any answer but Ok leaves the record untouched.
        if (platform::dialogs().ask(
                window(), lang::text(lang::Added::ConfirmTitle),
                lang::text(lang::Added::DeleteRecordQuestion),
                int(platform::Dialogs::Button::Ok) | int(platform::Dialogs::Button::Cancel),
                platform::Dialogs::Icon::Question) == platform::Dialogs::Button::Ok)
            table.deleteRecord();
        break;
    case Edit:
        table.edit();
        break;
    case Post:
        table.post();
        break;
    case Cancel:
        table.cancel();
        break;
    case Refresh:
        table.refresh();
        break;
    }
}

} // namespace florasta::dbwidgets
