/*
 * Reads, tries out and switches the server aliases of the engine configuration. switchTo() works
 * in a fixed order: a trial connection, the alias saved, the pollen table reopened under it, and
 * only then the Settings and the run value. That run value, sharedAtlas, is the state the methods
 * share: resume() applies it to the table at the start, leave() empties it, and
 * requireFolderAtlas() raises while it is set.
 */
#include "sharedatlas.h"
#include "lang/addedtexts.h"

#include "programcontext.h"

#include "data/datamodule.h"
#include "data/pollenschema.h"
#include "engine/server/pgconnection.h"
#include "engine/server/pgresult.h"
#include "engine/session.h"
#include "platform/error.h"
#include "platform/settingsstore.h"

#include <QUrl>

namespace florasta::app {

namespace {

const QString SettingName = QStringLiteral("SharedAtlas");
constexpr int DatabasesMenuRow = 39;

void writeSetting(const QString &value) {
    platform::SettingsStore settings;
    settings.open(); // when it cannot be used, the write below raises the reason
    settings.writeText(SettingName, value);
    settings.close();
}

engine::Session::ServerValues valuesOf(const ServerAddress &address) {
    return {address.host, QString::number(address.port), address.database, address.user};
}

// The address as a libpq URI, the form `floratab copy` takes.
QString uriOf(const ServerAddress &address) {
    const auto encoded = [](const QString &text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    QString uri = QStringLiteral("postgresql://");
    if (!address.user.isEmpty())
        uri += encoded(address.user) + u'@';
    const bool socket = address.host.isEmpty() || address.host.startsWith(u'/');
    if (!socket)
        uri += encoded(address.host) + u':' + QString::number(address.port);
    uri += u'/' + encoded(address.database);
    if (socket) {
        if (!address.host.isEmpty())
            uri += QStringLiteral("?host=%1&").arg(encoded(address.host));
        else
            uri += u'?';
        uri += QStringLiteral("port=%1").arg(address.port);
    }
    return uri;
}

} // namespace

SharedAtlas::SharedAtlas(ProgramContext &context)
    : m_context(context) {}

QStringList SharedAtlas::names() const {
    engine::Session &session = m_context.session();
    QStringList names;
    for (const QString &name : session.aliasNames())
        if (session.isServerDatabase(name))
            names << name;
    return names;
}

ServerAddress SharedAtlas::address(const QString &name) const {
    const engine::Session::ServerValues values = m_context.session().serverValues(name);
    bool numeric = false;
    // A port that is no number, an empty one included, becomes 5432.
    const int port = values.port.toInt(&numeric);
    return {name, values.host, numeric ? port : 5432, values.database, values.user};
}

qint64 SharedAtlas::recordCount(const ServerAddress &address) const {
    const auto connection =
        engine::pg::PgConnection::open(engine::Session::connInfo(valuesOf(address)));
    // to_regclass() parses its text as an identifier, so the name is sent inside double quotes;
    // without them the server would fold it to lower case.
    const QString table = QLatin1String(data::PollenTableName);
    // Asked first, so a database without an atlas is told apart from a failing one.
    const engine::pg::PgResult found = connection->exec(
        QStringLiteral("SELECT CASE WHEN to_regclass($1) IS NULL THEN 0 ELSE 1 END"),
        {engine::SqlValue::fromText('"' + table.toUtf8() + '"')});
    if (found.integer(0, 0) == 0)
        throw Error(
            lang::text(lang::Added::ServerHoldsNoAtlas).arg(address.database, uriOf(address)));
    return connection->exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).integer(0, 0);
}

void SharedAtlas::switchTo(const ServerAddress &address) {
    // The count is dropped. The call is made for its errors: a server that cannot be reached, or a
    // database without an atlas, raises before the configuration is touched.
    recordCount(address);
    engine::Session &session = m_context.session();
    session.setConfigMode(engine::Session::AllModes);
    // Only a server alias may be replaced. A folder alias of the same name raises, so it is not
    // overwritten.
    if (session.isAlias(address.name)) {
        if (!session.isServerDatabase(address.name))
            throw Error(QStringLiteral("The name %1 belongs to an atlas in a folder; choose "
                                       "another name for the shared atlas")
                            .arg(address.name));
        session.deleteAlias(address.name);
    }
    session.addServerAlias(address.name, address.host, QString::number(address.port),
                           address.database, address.user);
    session.saveConfigFile();

    engine::Table &table = m_context.dataModule().Florasta();
    // Kept so that a failed open can put the old name back. The table is closed before either
    // change of name.
    const QString previous = table.databaseName();
    table.close();
    try {
        table.setDatabaseName(address.name);
        m_context.dataModule().openFlorasta();
    } catch (const Error &) {
        table.close();
        table.setDatabaseName(previous);
        throw;
    }
    writeSetting(address.name);
    m_context.values().sharedAtlas = address.name;
}

void SharedAtlas::resume() {
    app::RunValues &values = m_context.values();
    // Needs sharedAtlas filled in and the data module set beforehand; without either the table
    // keeps the name it has.
    if (values.sharedAtlas.isEmpty() || !m_context.hasDataModule())
        return;
    if (!m_context.session().isServerDatabase(values.sharedAtlas)) {
        // With the run value empty, atlasDatabase() answers dataDir again.
        values.sharedAtlas.clear();
        return;
    }
    m_context.dataModule().Florasta().setDatabaseName(values.sharedAtlas);
}

void SharedAtlas::leave() {
    // Emptied before the Settings are written, so atlasDatabase() answers dataDir even when the
    // write raises.
    m_context.values().sharedAtlas.clear();
    writeSetting(QString());
}

void SharedAtlas::requireFolderAtlas(const ProgramContext &context) {
    const QString name = context.values().sharedAtlas;
    if (name.isEmpty())
        return;
    // Menu texts mark their shortcut letter with "&", which is taken out of the copy shown in the
    // message.
    throw Error(lang::text(lang::Added::FolderAtlasOnly)
                    .arg(name, context.text(DatabasesMenuRow).remove(u'&')));
}

} // namespace florasta::app
