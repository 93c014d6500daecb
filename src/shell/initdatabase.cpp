#include "tmain1.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/engineerror.h"
#include "engine/session.h"

namespace florasta::shell {

namespace {

const QString Driver = QStringLiteral("PARADOX");

} // namespace

void TMain1::Init_DataBase() {
    using engine::Session;
    const QString alias = QLatin1String(data::TDataModule1::AliasName);
    const QString dataDir = values().dataDir;
    Session &session = m_context.session();

    if (m_context.hasDataModule()) {
        // From now on the table follows the directory itself, not the alias.
        try {
            engine::Table &table = m_context.dataModule().Florasta();
            table.close();
            table.setDatabaseName(dataDir);
        } catch (const engine::EngineError &) {
        }
    }
    session.setConfigMode(Session::AllModes);
    // Absent at the first start, present ever after: either way it is made anew on the
    // current data directory. The save leaves a file it would not change untouched, so an
    // ordinary start costs no write.
    try {
        session.deleteAlias(alias);
    } catch (const engine::EngineError &) {
    }
    try {
        session.addStandardAlias(alias, dataDir, Driver);
    } catch (const engine::EngineError &) {
    }
    try {
        session.saveConfigFile();
    } catch (const engine::EngineError &) {
        session.setConfigMode(Session::AllModes);
        throw;
    }
    session.setConfigMode(Session::AllModes);
}

} // namespace florasta::shell
