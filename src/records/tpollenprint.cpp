// The record window's print commands, run through the hooks the program installs.
#include "tpollen.h"
#include "tpollenui.h"

#include "printhooks.h"

#include "platform/ui/handlerguard.h"

#include <QAction>
#include <QMenu>

namespace florasta::records {

// The hooks are looked at once, while the menu is built, so they must be installed before this
// runs; one installed later gets no item. With neither hook present, not even the separator is
// added.
void TPollen::addPrintItems(QMenu *file) {
    const PrintHooks &hooks = printHooks();
    if (!hooks.printRecord && !hooks.saveRecordPdf)
        return;
    file->addSeparator();
    const auto item = [&](const char *name, void (TPollen::*handler)()) {
        QAction *action = file->addAction(QString(), this, handler);
        action->setObjectName(QLatin1StringView(name));
        addAction(action); // its shortcut works wherever the focus is in the window
        return action;
    };
    // Each command depends on its own hook, and its pointer in `m_ui` stays null without it.
    if (hooks.printRecord) {
        m_ui->PrintRecord1 = item("PrintRecord1", &TPollen::PrintRecord1Click);
        m_ui->PrintRecord1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    }
    if (hooks.saveRecordPdf)
        m_ui->SaveRecordPdf1 = item("SaveRecordPdf1", &TPollen::SaveRecordPdf1Click);
}

void TPollen::PrintRecord1Click() {
    // The hook is fetched again at the moment of use, and the command does nothing if it has been
    // removed since the menu was built.
    if (const auto &print = printHooks().printRecord)
        platform::guarded(this, [&] { print(m_context, this); });
}

void TPollen::SaveRecordPdf1Click() {
    if (const auto &save = printHooks().saveRecordPdf)
        platform::guarded(this, [&] { save(m_context, this); });
}

} // namespace florasta::records
