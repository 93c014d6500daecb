#include "helpsetup.h"

#include "app/programcontext.h"
#include "lang/addedtexts.h"
#include "platform/ui/helpviewer.h"

namespace florasta::shell {

namespace {

platform::HelpTexts helpTexts() {
    using lang::Added;
    return {lang::text(Added::HelpBack), lang::text(Added::HelpForward),
            lang::text(Added::HelpContents)};
}

} // namespace

void installHelp(app::ProgramContext &context) {
    // The help file is known once the main window has read where the program's files are.
    platform::installHelpKey([&context] { return context.values().helpFile; });
    platform::setHelpTexts(helpTexts());
    QObject::connect(&context, &app::ProgramContext::languageChanged, &context,
                     [] { platform::setHelpTexts(helpTexts()); });
}

} // namespace florasta::shell
