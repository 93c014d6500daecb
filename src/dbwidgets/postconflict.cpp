/*
 * Runs work that may post a record and, when the engine reports that another user changed or
 * deleted it, asks the user and carries out the answer on the table. Both questions are modal
 * boxes in which keeping the edit is the default and the escape choice. The answer returned is
 * read from the table's edit state after the action, not from the button clicked.
 */
#include "postconflict.h"
#include "lang/addedtexts.h"

#include "engine/table.h"
#include "engine/tablestore.h"
#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/errorreport.h"

#include <QMessageBox>
#include <QPushButton>

namespace florasta::dbwidgets {

namespace {

using lang::Added;

QPushButton *choice(QMessageBox &box, Added caption, const char *objectName,
                    QMessageBox::ButtonRole role) {
    QPushButton *button = box.addButton(lang::text(caption), role);
    button->setObjectName(QLatin1String(objectName));
    // The ampersand only marks the mnemonic in the caption and is taken out of the name given to
    // assistive tools.
    button->setAccessibleName(lang::text(caption).remove(u'&'));
    return button;
}

} // namespace

bool settleChangedRecord(engine::Table &table, QWidget *parent) {
    QMessageBox box(
        QMessageBox::Warning, platform::applicationTitle(),
        lang::text(Added::RecordChangedQuestion).arg(lang::text(Added::RecordChangedByOther)),
        QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("RecordChangedBox"));
    QPushButton *theirs =
        choice(box, Added::ShowTheirVersionButton, "ShowTheirVersion", QMessageBox::ResetRole);
    QPushButton *mine =
        choice(box, Added::OverwriteWithMineButton, "OverwriteWithMine", QMessageBox::AcceptRole);
    QPushButton *keep =
        choice(box, Added::KeepEditingButton, "KeepEditing", QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    platform::dialogs().runModal(&box);
    // Keeping the edit matches neither branch: the table is left untouched, still editing, and the
    // result is false.
    if (box.clickedButton() == theirs)
        table.cancelAndReload();
    else if (box.clickedButton() == mine)
        table.post(engine::PostMode::Overwrite);
    return !table.isEditing();
}

bool settleDeletedRecord(engine::Table &table, QWidget *parent) {
    if (!table.isEditing()) {
        // Met when starting an edit: nothing of the user's is at stake, so no question, only
        // the news and what the table holds now.
        platform::dialogs().message(parent, platform::applicationTitle(),
                                    platform::withFullStop(lang::text(Added::RecordDeletedByOther)),
                                    platform::Dialogs::Icon::Information);
        // The record is gone from the store, so the table is brought up to date before the caller
        // goes on.
        table.refresh();
        return true;
    }
    QMessageBox box(
        QMessageBox::Warning, platform::applicationTitle(),
        lang::text(Added::RecordDeletedQuestion).arg(lang::text(Added::RecordDeletedByOther)),
        QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("RecordDeletedBox"));
    QPushButton *drop =
        choice(box, Added::DropMyChangesButton, "DropMyChanges", QMessageBox::DestructiveRole);
    QPushButton *keep =
        choice(box, Added::KeepEditingButton, "KeepEditing", QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    platform::dialogs().runModal(&box);
    // Only an explicit click on this button discards the edit; any other way out of the box leaves
    // it as it was.
    if (box.clickedButton() == drop)
        table.cancelAndReload();
    return !table.isEditing();
}

bool settlingConflicts(engine::Table &table, QWidget *parent, const std::function<void()> &work) {
    try {
        work();
        return true;
    } catch (const engine::RecordChangedError &) {
        // An error raised while settling, for example by the overwriting post, is not caught by
        // the handler below, as handlers of one try do not cover each other; it goes to the
        // caller.
        return settleChangedRecord(table, parent);
    } catch (const engine::RecordDeletedError &) {
        return settleDeletedRecord(table, parent);
    }
}

} // namespace florasta::dbwidgets
