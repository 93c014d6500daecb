// The shared atlas command: choose or set up a server alias and work on its atlas.
#include "lang/addedtexts.h"
#include "tmain1.h"

#include "tsharedatlasdlg.h"

#include "app/programcontext.h"
#include "app/sharedatlas.h"
#include "data/datamodule.h"
#include "platform/ui/errorreport.h"
#include "records/pendingedit.h"

namespace florasta::shell {

void TMain1::SharedAtlas1Click() {
    app::SharedAtlas shared(m_context);
    QList<app::ServerAddress> known;
    for (const QString &name : shared.names())
        known << shared.address(name);
    TSharedAtlasDlg dialog(
        known, [&shared](const app::ServerAddress &address) { return shared.recordCount(address); },
        this);
    if (platform::dialogs().runModal(&dialog) != QDialog::Accepted)
        return;
    // Closing the table for the shared atlas would discard a record left in edit state.
    if (!records::settlePendingEdit(m_context.dataModule().Florasta(), this,
                                    lang::text(lang::Added::GoOnChangeDataFolder)))
        return;
    const app::ServerAddress address = dialog.address();
    shared.switchTo(address);
    platform::dialogs().message(this, platform::applicationTitle(),
                                lang::text(lang::Added::SharedAtlasInUse).arg(address.name),
                                platform::Dialogs::Icon::Information);
}

} // namespace florasta::shell
