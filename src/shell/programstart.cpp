#include "programstart.h"

#include "tmain1.h"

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

    TMain1 main(values);
    probe.reset();

    main.show();
    return app.exec();
}

} // namespace florasta::shell
