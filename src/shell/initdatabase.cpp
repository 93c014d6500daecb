#include "tmain1.h"

#include "data/datamodule.h"
#include "engine/engineerror.h"
#include "engine/session.h"

namespace florasta::shell {

void TMain1::Init_DataBase() {
    using engine::Session;
    const QString alias = QLatin1String(data::TDataModule1::AliasName);

    if (m_dataModule) {
        // From now on the table follows the directory itself, not the alias.
        try {
            engine::Table &table = m_dataModule->Florasta();
            table.close();
            table.setDatabaseName(m_values.dataDir);
        } catch (const engine::EngineError &) {
        }
    }
    m_session.setConfigMode(Session::AllModes);
    // Absent at the first start, present ever after: either way it is made anew on the
    // current data directory.
    try {
        m_session.deleteAlias(alias);
    } catch (const engine::EngineError &) {
    }
    try {
        m_session.addStandardAlias(alias, m_values.dataDir, QStringLiteral("PARADOX"));
    } catch (const engine::EngineError &) {
    }
    try {
        m_session.saveConfigFile();
    } catch (const engine::EngineError &) {
        m_session.setConfigMode(Session::AllModes);
        throw;
    }
    m_session.setConfigMode(Session::AllModes);
}

} // namespace florasta::shell
