/*
 * Words the message about an unsaved record from the state of the table it follows, and hands it
 * on only when it changes.
 */
#include "pendingeditstatus.h"
#include "lang/addedtexts.h"

#include "engine/table.h"
#include "records/pendingedit.h"

namespace florasta::shell {

PendingEditStatus::PendingEditStatus(std::function<void(const QString &)> show,
                                     std::function<QString()> plantField)
    : m_show(std::move(show))
    , m_plantField(std::move(plantField)) {}

QString PendingEditStatus::text() const {
    const engine::Table *t = table();
    if (!t || !t->isEditing())
        return {};
    const QString name = records::pendingEditName(*t, m_plantField());
    // A record without a name yet is spoken of as a new one.
    return name.isEmpty() ? lang::text(lang::Added::UnsavedChangesToNewRecord)
                          : lang::text(lang::Added::UnsavedChangesTo).arg(name);
}

void PendingEditStatus::update() {
    const QString now = text();
    // m_shown starts empty, so the callback is not called at all until a first edit is pending.
    if (now == m_shown)
        return;
    m_shown = now;
    m_show(now);
}

} // namespace florasta::shell
