#include "programstart.h"

#include "tmain1.h"

#include "data/datamodule.h"
#include "engine/session.h"
#include "lang/tlanguage.h"
#include "platform/guardedapplication.h"

#include <memory>

namespace florasta::shell {

int runFloraview(int argc, char **argv) {
    platform::GuardedApplication app(argc, argv, QStringLiteral("Florasta"));

    RunValues values;
    auto probe = std::make_unique<lang::TLanguage>();
    values.programDir = probe->programDirectory();
    values.systemCountryCode = probe->systemCountryCode();

    engine::Session &session = engine::Session::defaultSession();
    TMain1 main(values, session);
    data::TDataModule1 dataModule(session);
    main.setDataModule(&dataModule);
    // The query builder's two lasting dialogs join here when the query builder arrives.
    probe.reset();

    main.show();
    return app.exec();
}

} // namespace florasta::shell
