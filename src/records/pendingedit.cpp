#include "pendingedit.h"

#include "engine/table.h"
#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/errorreport.h"

namespace florasta::records {

bool settlePendingEdit(engine::Table &table, QWidget *parent) {
    using State = engine::Table::State;
    if (table.state() != State::Edit && table.state() != State::Insert)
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
        QStringLiteral("The record you were editing cannot be saved:\n%1\n\n"
                       "Press OK to discard your change and quit, or Cancel to go back.")
            .arg(platform::withFullStop(reason)),
        int(Dialogs::Button::Ok) | int(Dialogs::Button::Cancel), Dialogs::Icon::Warning);
    if (answer != Dialogs::Button::Ok)
        return false;
    table.cancel();
    return true;
}

} // namespace florasta::records
