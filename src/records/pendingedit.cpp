#include "pendingedit.h"

#include "engine/table.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/errorreport.h"

namespace florasta::records {

bool settlePendingEdit(engine::Table &table, QWidget *parent, const QString &goOn) {
    if (!table.isEditing())
        return true;
    QString reason;
    try {
        table.post();
        return true;
    } catch (const Error &error) {
        reason = error.message();
    }
    using Dialogs = platform::Dialogs;
    const Dialogs::Button answer = platform::dialogs().ask(
        parent, platform::applicationTitle(),
        // Added text, not in the language files yet.
        QStringLiteral("The record you were editing cannot be saved:\n%1\n\n"
                       "Press OK to discard your change and %2, or Cancel to go back.")
            .arg(platform::withFullStop(reason), goOn),
        int(Dialogs::Button::Ok) | int(Dialogs::Button::Cancel), Dialogs::Icon::Warning);
    if (answer != Dialogs::Button::Ok)
        return false;
    table.cancel();
    return true;
}

} // namespace florasta::records
