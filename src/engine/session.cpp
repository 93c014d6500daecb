/*
 * Resolves database names to directories or server connections and shares the open connections
 * among callers. Aliases come from two places: the configuration file, parsed into m_config on
 * first need, and m_sessionAliases, which lives as long as the session. Changes to file aliases
 * take effect in m_config at once and queue in m_pending until saveConfigFile() merges them into
 * the file. The public methods call one another with m_mutex held, aliasValue() calling isAlias()
 * for instance, so the mutex has to be a recursive one.
 */
#include "session.h"

#include "connection.h"
#include "engineerror.h"
#include "platform/registry.h"
#include "server/pgconnection.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace florasta::engine {

namespace {

const QString engineKey = QStringLiteral("SOFTWARE\\Borland\\Database Engine");
const QString configValue = QStringLiteral("CONFIGFILE01");
const QString serverDriver = QStringLiteral("POSTGRESQL");

// A value as libpq's key=value syntax takes it: quoted when empty or holding a space, a quote
// or a backslash, which are then escaped.
QString connInfoValue(const QString &value) {
    // libpq would end a bare value at a space and read an empty one wrongly, so those are quoted
    // too.
    const bool plain = !value.isEmpty() && std::none_of(value.begin(), value.end(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('\'') || c == QLatin1Char('\\');
    });
    if (plain)
        return value;
    QString quoted = value;
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash put
    // before each quote would be doubled as well. The value a\b'c becomes 'a\\b\'c'.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

// Built on the first call, which C++ makes thread-safe, and kept until the program exits. Building
// it looks up the file's path; the file itself is read at the first alias lookup.
Session &Session::defaultSession() {
    static Session session;
    return session;
}

Session::Session()
    : Session(configFilePathFromRegistry()) {}

Session::Session(const QString &configFilePath)
    : m_configFilePath(configFilePath) {}

Session::~Session() = default;

QString Session::configFilePathFromRegistry() {
    using platform::Registry;
    QString path;
    try {
        Registry registry(platform::RootKey::LocalMachine);
        if (registry.openKey(engineKey, false, Registry::Access::Read))
            path = registry.readString(configValue);
    } catch (const Error &) {
        path.clear(); // a value of another type names no file
    }
    // Reached with an empty path when the key cannot be opened, the value is empty or reading it
    // raised an error.
    if (path.isEmpty())
        path = platform::registryDirectory() + QStringLiteral("/idapi32.cfg");
    return path;
}

Session::ConfigModes Session::configMode() const {
    const std::lock_guard lock(m_mutex);
    return m_mode;
}

// Decides where aliases added from now on go; those already added stay where they are.
void Session::setConfigMode(ConfigModes mode) {
    const std::lock_guard lock(m_mutex);
    m_mode = mode;
}

// Counts connections to table files; those to servers are kept in a map of their own and not
// included.
int Session::connectionCount() const {
    const std::lock_guard lock(m_mutex);
    return int(m_connections.size());
}

// A missing file counts as an empty configuration. m_loaded is set last, so after a read or parse
// error the next call tries again; once set, changes other programs make to the file go unseen
// until saveConfigFile().
void Session::load() const {
    const std::lock_guard lock(m_mutex);
    if (m_loaded)
        return;
    QFile file(m_configFilePath);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw EngineError(QStringLiteral("Cannot read the engine configuration file %1: %2")
                                  .arg(m_configFilePath, file.errorString()));
        m_config = EngineConfig::parse(file.readAll());
    }
    m_loaded = true;
}

// The pointer leads into m_sessionAliases: hold m_mutex while using it, and do not change the list
// meanwhile. Null means no such alias.
const Session::Alias *Session::sessionAlias(const QString &name) const {
    for (const Alias &alias : m_sessionAliases) {
        if (alias.name.compare(name, Qt::CaseInsensitive) == 0)
            return &alias;
    }
    return nullptr;
}

QStringList Session::aliasNames() const {
    const std::lock_guard lock(m_mutex);
    load();
    QStringList names = m_config.aliasNames();
    for (const Alias &alias : m_sessionAliases)
        names.append(alias.name);
    return names;
}

// Also loads the configuration, which the methods that add, delete or read an alias rely on before
// they touch m_config.
bool Session::isAlias(const QString &name) const {
    const std::lock_guard lock(m_mutex);
    load();
    return sessionAlias(name) || m_config.hasAlias(name);
}

QString Session::aliasValue(const QString &name, const QString &key) const {
    const std::lock_guard lock(m_mutex);
    if (!isAlias(name))
        throw EngineError(QStringLiteral("Unknown alias: %1").arg(name));
    // A session alias hides one of the same name in the file. Its values are put together under
    // the file's key names, so callers need not know the source; a key not listed here gives an
    // empty string.
    if (const Alias *alias = sessionAlias(name)) {
        const QHash<QString, QString> values{
            {QStringLiteral("PATH"), alias->path},
            {QStringLiteral("DEFAULT DRIVER"), alias->driver},
            {QStringLiteral("TYPE"), alias->server ? serverDriver : QStringLiteral("STANDARD")},
            {QStringLiteral("HOST"), alias->host},
            {QStringLiteral("PORT"), alias->port},
            {QStringLiteral("DATABASE NAME"), alias->database},
            {QStringLiteral("USER NAME"), alias->user}};
        return values.value(key);
    }
    return m_config.aliasValue(name, key);
}

QString Session::aliasPath(const QString &name) const {
    return aliasValue(name, QStringLiteral("PATH"));
}

QString Session::aliasDriver(const QString &name) const {
    return aliasValue(name, QStringLiteral("DEFAULT DRIVER"));
}

void Session::deleteAlias(const QString &name) {
    const std::lock_guard lock(m_mutex);
    if (!isAlias(name))
        throw EngineError(QStringLiteral("Unknown alias: %1").arg(name));
    m_sessionAliases.removeIf(
        [&](const Alias &alias) { return alias.name.compare(name, Qt::CaseInsensitive) == 0; });
    // A deletion is queued for the file if m_config held the alias; removing a session alias
    // leaves nothing to save. The configuration mode plays no part here.
    if (m_config.removeAlias(name))
        m_pending.append(PendingChange{false, Alias{name, {}, {}, false, {}, {}, {}, {}}});
}

// With Persistent set, the alias is usable at once but reaches the file at the next
// saveConfigFile(); otherwise it goes to the session's list, which is not saved. The duplicate
// test covers both places and ignores letter case for session aliases.
void Session::addStandardAlias(const QString &name, const QString &path, const QString &driver) {
    const std::lock_guard lock(m_mutex);
    if (name.trimmed().isEmpty())
        throw EngineError(QStringLiteral("An alias needs a name"));
    if (isAlias(name))
        throw EngineError(QStringLiteral("Duplicate alias name: %1").arg(name));
    const Alias alias{name, path, driver, false, {}, {}, {}, {}};
    if (m_mode & Persistent) {
        m_config.setStandardAlias(name, path, driver);
        m_pending.append(PendingChange{true, alias});
    } else {
        m_sessionAliases.append(alias);
    }
}

// The database name is the one connection value required, and it may itself be a server URI. Host,
// port and user may be empty: serverConnInfo() then leaves them out.
void Session::addServerAlias(const QString &name, const QString &host, const QString &port,
                             const QString &database, const QString &user) {
    const std::lock_guard lock(m_mutex);
    if (name.trimmed().isEmpty())
        throw EngineError(QStringLiteral("An alias needs a name"));
    if (database.trimmed().isEmpty())
        throw EngineError(QStringLiteral("Server alias %1 needs a database name").arg(name));
    if (isAlias(name))
        throw EngineError(QStringLiteral("Duplicate alias name: %1").arg(name));
    Alias alias{name, {}, serverDriver, true, host, port, database, user};
    if (m_mode & Persistent) {
        m_config.setServerAlias(name, host, port, database, user);
        m_pending.append(PendingChange{true, alias});
    } else {
        m_sessionAliases.append(alias);
    }
}

void Session::saveConfigFile() {
    const std::lock_guard lock(m_mutex);
    load();
    const auto failure = [this](const QString &reason) {
        return EngineError(QStringLiteral("Cannot save the engine configuration file %1: %2")
                               .arg(m_configFilePath, reason));
    };
    // Another program may have changed the file since we read it: apply our changes to the
    // file as it is now, so its entries survive.
    EngineConfig current;
    QFile existing(m_configFilePath);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            throw failure(existing.errorString());
        current = EngineConfig::parse(existing.readAll());
    }
    // Compares serialized forms of the same parser's output, not the raw bytes, so a mere
    // difference in formatting causes no write. A file that does not exist yet is written in any
    // case.
    const QByteArray before = existing.isOpen() ? current.serialize() : QByteArray();
    // Only the last change of each alias counts: the program deletes and adds its alias at every
    // start, and an alias that keeps its values keeps its place and its bytes.
    QVector<PendingChange> last;
    // Deleting an alias and adding it again leaves just the addition, which then sets the values
    // on the entry already in the file instead of removing it first.
    for (const PendingChange &change : std::as_const(m_pending)) {
        last.removeIf([&](const PendingChange &earlier) {
            return earlier.alias.name.compare(change.alias.name, Qt::CaseInsensitive) == 0;
        });
        last.append(change);
    }
    for (const PendingChange &change : std::as_const(last)) {
        if (change.add && change.alias.server)
            current.setServerAlias(change.alias.name, change.alias.host, change.alias.port,
                                   change.alias.database, change.alias.user);
        else if (change.add)
            current.setStandardAlias(change.alias.name, change.alias.path, change.alias.driver);
        else
            current.removeAlias(change.alias.name);
    }
    const QByteArray after = current.serialize();
    if (existing.isOpen() && after == before) {
        // Nothing to write: spare the disk a replacement and its sync.
        m_config = current;
        m_pending.clear();
        return;
    }
    if (!QDir().mkpath(QFileInfo(m_configFilePath).absolutePath()))
        throw failure(QStringLiteral("its directory cannot be created"));
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure leaves
    // the old file whole. commit() also reports an error from write().
    QSaveFile file(m_configFilePath);
    if (!file.open(QIODevice::WriteOnly))
        throw failure(file.errorString());
    file.write(after);
    if (!file.commit())
        throw failure(file.errorString());
    // Done after the commit, so a failed save keeps the queued changes for another try. m_config
    // also takes in what other programs wrote.
    m_config = current;
    m_pending.clear();
}

QString Session::databaseDirectory(const QString &databaseName) const {
    const std::lock_guard lock(m_mutex);
    // Tried in order: server, alias, directory; an alias thus wins over a directory of the same
    // name. A URI can carry a password, so the message puts the word address in its place.
    if (databaseName.isEmpty())
        throw EngineError(QStringLiteral("No database name is set"));
    if (isServerDatabase(databaseName))
        throw EngineError(
            QStringLiteral("Database %1 is on a server and has no directory")
                .arg(pg::isServerUri(databaseName) ? QStringLiteral("address") : databaseName));
    if (isAlias(databaseName))
        return QDir::cleanPath(aliasPath(databaseName));
    const QFileInfo info(databaseName);
    // A name with a slash is taken as a path even if nothing exists there; without one it must be
    // an existing directory.
    if (databaseName.contains(QLatin1Char('/')) || info.isDir())
        return QDir::cleanPath(databaseName);
    throw EngineError(QStringLiteral("Unknown database: %1 is neither an alias nor a directory")
                          .arg(databaseName));
}

// An unknown name gives false, not an error, which lets databaseDirectory() go on to try it as a
// directory. The alias test has to precede aliasValue(), which raises on unknown names. Either the
// type or the default driver can mark an alias as a server's.
bool Session::isServerDatabase(const QString &databaseName) const {
    const std::lock_guard lock(m_mutex);
    if (pg::isServerUri(databaseName))
        return true;
    if (!isAlias(databaseName))
        return false;
    return aliasValue(databaseName, QStringLiteral("TYPE"))
                   .compare(serverDriver, Qt::CaseInsensitive) == 0 ||
           aliasDriver(databaseName).compare(serverDriver, Qt::CaseInsensitive) == 0;
}

QString Session::serverConnInfo(const QString &databaseName) const {
    const std::lock_guard lock(m_mutex);
    if (pg::isServerUri(databaseName))
        return databaseName;
    if (!isServerDatabase(databaseName))
        throw EngineError(QStringLiteral("Database %1 is not on a server").arg(databaseName));
    const QString database = aliasValue(databaseName, QStringLiteral("DATABASE NAME"));
    // A URI given as the database name stands for the whole address; the alias's host, port and
    // user are then not used.
    if (pg::isServerUri(database))
        return database;
    QStringList pairs;
    const QList<QPair<QString, QString>> keys{
        {QStringLiteral("host"), QStringLiteral("HOST")},
        {QStringLiteral("port"), QStringLiteral("PORT")},
        {QStringLiteral("dbname"), QStringLiteral("DATABASE NAME")},
        {QStringLiteral("user"), QStringLiteral("USER NAME")}};
    for (const auto &[libpqKey, aliasKey] : keys) {
        const QString value = aliasValue(databaseName, aliasKey);
        // Empty values are left out so that libpq applies its own defaults. Host db1 and database
        // flora atlas, with no port or user, give host=db1 dbname='flora atlas'.
        if (!value.isEmpty())
            pairs.append(libpqKey + QLatin1Char('=') + connInfoValue(value));
    }
    return pairs.join(QLatin1Char(' '));
}

std::shared_ptr<pg::PgConnection> Session::serverConnection(const QString &databaseName) {
    const std::lock_guard lock(m_mutex);
    const QString connInfo = serverConnInfo(databaseName);
    // Keyed by the connection text, so two aliases with equal settings share one connection. A
    // broken one is replaced in the map, while whoever still holds it keeps the old object. The
    // lock is held while connecting, so other threads' calls to the session wait.
    auto it = m_serverConnections.find(connInfo);
    if (it != m_serverConnections.end() && PQstatus((*it)->handle()) != CONNECTION_BAD)
        return *it;
    std::shared_ptr<pg::PgConnection> connection = pg::PgConnection::open(connInfo);
    m_serverConnections.insert(connInfo, connection);
    return connection;
}

std::shared_ptr<Connection> Session::connection(const QString &tableFile) {
    const std::lock_guard lock(m_mutex);
    const QFileInfo info(tableFile);
    // The canonical path resolves links and relative parts, so two spellings of one file share a
    // connection. It is empty for a file that does not exist, hence the absolute path there.
    const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    auto it = m_connections.find(key);
    if (it != m_connections.end())
        return *it;
    std::shared_ptr<Connection> connection = Connection::openFile(tableFile);
    m_connections.insert(key, connection);
    return connection;
}

void Session::dropConnections() {
    const std::lock_guard lock(m_mutex);
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        // A count of 1 means the map alone holds the connection. With m_mutex locked no one can
        // fetch another copy from the session between this test and the erase.
        if (it->use_count() == 1)
            it = m_connections.erase(it);
        else
            ++it;
    }
    for (auto it = m_serverConnections.begin(); it != m_serverConnections.end();) {
        if (it->use_count() == 1)
            it = m_serverConnections.erase(it);
        else
            ++it;
    }
}

} // namespace florasta::engine
