/*
 * Builds the program's shared state and windows, runs the event loop and takes everything down
 * again. The context comes first and is filled with the directories, then the main window, then
 * the data module, which the context only points to. The main window's closed() signal ends the
 * loop.
 */
#include "programstart.h"

#include "helpsetup.h"
#include "tmain1.h"

#include "app/programcontext.h"
#include "app/sharedatlas.h"
#include "data/datamodule.h"
#include "engine/session.h"
#include "lang/tlanguage.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/guardedapplication.h"
#include "print/printcommands.h"
#include "query/querybuilderstate.h"

namespace florasta::shell {

Floraview::Floraview()
    : m_context(std::make_unique<app::ProgramContext>(engine::Session::defaultSession())) {
    const lang::TLanguage probe;
    const platform::Locations where =
        platform::locationsFor(probe.programDirectory(), platform::userDataDirectory());
    // The directories and the country must be in the context before the main window is built,
    // because its constructor already runs the window's own set-up.
    m_context->values().programDir = where.programDir;
    m_context->values().resourceDir = where.resourceDir;
    m_context->values().userDir = where.userDir;
    m_context->values().systemCountryCode = probe.systemCountryCode();

    m_main = std::make_unique<TMain1>(*m_context);
    installHelp(*m_context);
    m_dataModule = std::make_unique<data::TDataModule1>(m_context->session());
    m_context->setDataModule(m_dataModule.get());
    try {
        app::SharedAtlas(*m_context).resume();
    } catch (const Error &error) {
        // The folder atlas is used then; the reason is worth a word, not a failed start.
        m_context->values().sharedAtlas.clear();
        // The main window exists by now and can be the parent of the message.
        platform::reportError(error.message(), m_main.get());
    }
    query::installQueryBuilderState(*m_context);
    print::installPrintCommands();
}

Floraview::~Floraview() {
    // The query builder's dialogs and every window go before the data module they use.
    m_context->setQueryBuilderState(nullptr);
    // Left to themselves, the members would go in reverse order, the data module before the main
    // window, so the window is destroyed by hand here.
    m_main.reset();
    // The context outlives the data module and must not keep a pointer to it.
    m_context->setDataModule(nullptr);
}

int runFloraview(int argc, char **argv) {
    // The application object is made before any widget and, as the first local, is destroyed after
    // all of them.
    platform::GuardedApplication app(argc, argv, QStringLiteral("Florasta"));
    Floraview program;
    QObject::connect(&program.mainWindow(), &TMain1::closed, &app, &QApplication::quit);
    program.mainWindow().show();
    return app.exec();
}

} // namespace florasta::shell
