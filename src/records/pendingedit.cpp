/*
 * Settles a record still in edit state before its table goes away. One route asks the user first
 * whether to save, the other posts at once and asks only when the post fails, and the first hands
 * its Save answer to the second. A false result tells the caller not to go on.
 */
#include "pendingedit.h"
#include "lang/addedtexts.h"

#include "dbwidgets/postconflict.h"
#include "engine/field.h"
#include "engine/table.h"
#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/errorreport.h"

namespace florasta::records {

QString pendingEditName(const engine::Table &table, const QString &plantField) {
    // The plant field's column comes first, then the fixed ones in this order. A column the table
    // lacks is passed over, and a value of blanks alone counts as empty.
    for (const QString &column : {plantField, QStringLiteral("plant"), QStringLiteral("Botname"),
                                  QStringLiteral("Finname")}) {
        const engine::Field *field = table.findField(column);
        const QString name = field ? field->asString().trimmed() : QString();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

bool askAboutPendingEdit(engine::Table &table, const QString &name, QWidget *parent) {
    if (!table.isEditing())
        return true;
    using Dialogs = platform::Dialogs;
    // The text for an unnamed record is used as it is, while the other takes the name through its
    // placeholder.
    const QString text = name.isEmpty() ? lang::text(lang::Added::SaveNewRecordBeforeEnd)
                                        : lang::text(lang::Added::SaveChangesBeforeEnd).arg(name);
    switch (platform::dialogs().ask(parent, platform::applicationTitle(), text,
                                    int(Dialogs::Button::Save) | int(Dialogs::Button::Discard) |
                                        int(Dialogs::Button::Cancel),
                                    Dialogs::Icon::Question)) {
    case Dialogs::Button::Save:
        return settlePendingEdit(table, parent);
    case Dialogs::Button::Discard:
        table.cancel();
        return true;
    // Cancel leaves the record in edit state, so the user returns to the same unsaved input.
    default:
        return false;
    }
}

bool settlePendingEdit(engine::Table &table, QWidget *parent, const QString &goOn) {
    if (!table.isEditing())
        return true;
    // Kept outside the handler, so the question below is asked after the exception has been dealt
    // with.
    QString reason;
    try {
        return dbwidgets::settlingConflicts(table, parent, [&] { table.post(); });
    } catch (const Error &error) {
        reason = error.message();
    }
    using Dialogs = platform::Dialogs;
    const Dialogs::Button answer = platform::dialogs().ask(
        parent, platform::applicationTitle(),
        lang::text(lang::Added::RecordCannotBeSaved) + u'\n' + platform::withFullStop(reason) +
            QStringLiteral("\n\n") +
            lang::text(lang::Added::DiscardOrGoBack)
                .arg(goOn.isEmpty() ? lang::text(lang::Added::GoOnQuit) : goOn),
        int(Dialogs::Button::Ok) | int(Dialogs::Button::Cancel), Dialogs::Icon::Warning);
    if (answer != Dialogs::Button::Ok)
        return false;
    // Reached only after a failed post and the user's consent, so nothing is dropped unasked.
    table.cancel();
    return true;
}

} // namespace florasta::records
