#include "atlasoperations.h"
#include "lang/addedtexts.h"

#include "atlasbackup.h"
#include "programcontext.h"

#include "data/datamodule.h"
#include "engine/databasefile.h"
#include "engine/session.h"
#include "platform/error.h"

#include <QScopeGuard>

namespace florasta::app {

namespace {

const QString Driver = QStringLiteral("PARADOX");

} // namespace

AtlasOperations::AtlasOperations(engine::Session &session, data::TDataModule1 *module)
    : m_session(session)
    , m_module(module) {}

AtlasOperations::AtlasOperations(ProgramContext &context)
    : AtlasOperations(context.session(),
                      context.hasDataModule() ? &context.dataModule() : nullptr) {}

void AtlasOperations::pointAt(const QString &dataDir) {
    using engine::Session;
    const QString alias = QLatin1String(data::TDataModule1::AliasName);
    if (m_module) {
        // From now on the table follows the directory itself, not the alias.
        engine::Table &table = m_module->Florasta();
        table.close();
        table.setDatabaseName(dataDir);
    }
    m_session.setConfigMode(Session::AllModes);
    const auto modeKept = qScopeGuard([this] { m_session.setConfigMode(Session::AllModes); });
    // Absent at the first start, present ever after: either way it is made anew on the current
    // data directory. Asking first reads the configuration, so an unreadable file is reported
    // with its own reason.
    if (m_session.isAlias(alias))
        m_session.deleteAlias(alias);
    try {
        m_session.addStandardAlias(alias, dataDir, Driver);
    } catch (const Error &error) {
        throw Error(QStringLiteral("The alias %1 cannot be pointed at %2 in %3: %4")
                        .arg(alias, dataDir, m_session.configFilePath(), error.message()));
    }
    // The save leaves a file it would not change untouched, so an ordinary start costs no write.
    m_session.saveConfigFile();
}

void AtlasOperations::moveTo(const QString &dataDir, const QString &previous) {
    try {
        pointAt(dataDir);
    } catch (const Error &error) {
        try {
            pointAt(previous);
        } catch (const Error &back) {
            throw Error(error.message() + QStringLiteral("\n\n") +
                        lang::text(lang::Added::GoingBackFailedToo).arg(previous, back.message()));
        }
        throw;
    }
}

AtlasOperations::Emptied AtlasOperations::emptyAtlas() {
    if (!m_module)
        throw Error(QStringLiteral("The atlas is not open yet"));
    engine::Table &table = m_module->Florasta();
    // A record being edited is posted first, as emptying would, so the copy holds it too.
    if (table.isActive())
        table.checkBrowseMode();
    const QString file = table.tableFilePath();
    engine::checkTableFile(file);
    // A copy of an empty atlas would only push out the copy that holds the records.
    table.open();
    table.first();
    const bool copied = !table.isEmpty();
    if (copied)
        backUpTableFile(file);
    table.emptyTable();
    return {backupPathFor(file), copied};
}

} // namespace florasta::app
