#include "programstart.h"

#include "tmain1.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/session.h"
#include "lang/tlanguage.h"
#include "platform/guardedapplication.h"

#include <memory>

namespace florasta::shell {

int runFloraview(int argc, char **argv) {
    platform::GuardedApplication app(argc, argv, QStringLiteral("Florasta"));

    app::ProgramContext context(engine::Session::defaultSession());
    auto probe = std::make_unique<lang::TLanguage>();
    context.values().programDir = probe->programDirectory();
    context.values().systemCountryCode = probe->systemCountryCode();

    TMain1 main(context);
    data::TDataModule1 dataModule(context.session());
    context.setDataModule(&dataModule);
    // The query builder's two lasting dialogs join here when the query builder arrives.
    probe.reset();

    QObject::connect(&main, &TMain1::closed, &app, &QApplication::quit);
    main.show();
    const int result = app.exec();
    context.setQueryBuilderState(nullptr); // its dialogs go before the data module they use
    context.setDataModule(nullptr);
    return result;
}

} // namespace florasta::shell
