#include "tmain1.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/engineerror.h"
#include "engine/session.h"

namespace florasta::shell {

namespace {

const QString Driver = QStringLiteral("PARADOX");

bool aliasAlreadyOn(const engine::Session &session, const QString &alias, const QString &dir) {
    try {
        return session.isAlias(alias) && session.aliasPath(alias) == dir &&
               session.aliasDriver(alias).compare(Driver, Qt::CaseInsensitive) == 0;
    } catch (const engine::EngineError &) {
        return false; // an unreadable file is written anew below
    }
}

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
    // A start on the same data directory as last time would write the file unchanged: one
    // fsync of the configuration file saved on every start.
    if (aliasAlreadyOn(session, alias, dataDir))
        return;
    // Absent at the first start, present ever after: either way it is made anew on the
    // current data directory.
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
