#pragma once

#include "engineconfig.h"

#include <QFlags>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <mutex>

namespace florasta::engine {

class Connection;
namespace pg {
class PgConnection;
}

// The engine session: the aliases of the engine configuration file and the connections the
// tables share. One default session serves the program; tests construct their own. Every member
// may be called from any thread (a search runs in a worker while the windows use the session).
class Session {
public:
    enum ConfigModeFlag {
        Virtual = 0x1,
        Persistent = 0x2, // aliases added now are written by saveConfigFile()
        SessionOnly = 0x4,
    };
    Q_DECLARE_FLAGS(ConfigModes, ConfigModeFlag)
    static constexpr ConfigModeFlag AllModes = ConfigModeFlag(Virtual | Persistent | SessionOnly);

    static Session &defaultSession();

    // The configuration file named by the registry (configFilePathFromRegistry()).
    Session();
    explicit Session(const QString &configFilePath);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The value "CONFIGFILE01" of HKEY_LOCAL_MACHINE\SOFTWARE\Borland\Database Engine. When the
    // key or the value is missing or empty: "idapi32.cfg" in the registry directory, so a fresh
    // installation keeps its aliases beside its registry files.
    static QString configFilePathFromRegistry();
    QString configFilePath() const { return m_configFilePath; }

    ConfigModes configMode() const;
    void setConfigMode(ConfigModes mode);

    // Alias names compare without regard to letter case. The file is read on first use;
    // an unreadable file raises EngineError naming it.
    QStringList aliasNames() const;
    bool isAlias(const QString &name) const;
    // The directory of a file alias; empty for a server alias, which has none. Raises when
    // absent.
    QString aliasPath(const QString &name) const;
    QString aliasDriver(const QString &name) const; // raises when absent
    void deleteAlias(const QString &name);          // raises when absent
    // Raises when an alias of that name exists.
    void addStandardAlias(const QString &name, const QString &path,
                          const QString &driver = QStringLiteral("PARADOX"));
    // An alias of a database on a PostgreSQL server; an empty host, port or user leaves them to
    // libpq's defaults. No password is kept: libpq reads it from its password file, a service
    // file or PGPASSWORD. Raises when an alias of that name exists.
    void addServerAlias(const QString &name, const QString &host, const QString &port,
                        const QString &database, const QString &user);
    // Writes the persistent aliases, merged into the file as it is now on disk, atomically.
    // Raises EngineError naming the file when it cannot be written.
    void saveConfigFile();

    // The directory of a database: an alias's path, or the name itself when it is a directory
    // path (with or without a trailing separator). Raises EngineError otherwise, and for a
    // database on a server.
    QString databaseDirectory(const QString &databaseName) const;

    // A database on a server: a server alias, or a server address (postgresql://...).
    bool isServerDatabase(const QString &databaseName) const;
    // What libpq connects with: a server address as it is, or the alias's values as libpq
    // key=value pairs. Raises EngineError for a database not on a server.
    QString serverConnInfo(const QString &databaseName) const;
    // The shared connection to a server database, opened on first use and kept while the
    // session lives, like the file connections; one that broke (the server restarted, the
    // network went away) is opened anew on the next call.
    std::shared_ptr<pg::PgConnection> serverConnection(const QString &databaseName);

    // The shared connection to a table file, opened on first use and kept while the session
    // lives, so tables on the same file share one connection and see each other's posts.
    std::shared_ptr<Connection> connection(const QString &tableFile);
    // Closes every cached connection that no open table uses.
    void dropConnections();
    int connectionCount() const;

private:
    struct Alias {
        QString name, path, driver;
        bool server = false;
        QString host, port, database, user;
    };
    QString aliasValue(const QString &name, const QString &key) const;
    struct PendingChange {
        bool add;
        Alias alias;
    };
    void load() const;
    const Alias *sessionAlias(const QString &name) const;

    mutable std::recursive_mutex m_mutex;
    QString m_configFilePath;
    ConfigModes m_mode = AllModes;
    mutable bool m_loaded = false;
    mutable EngineConfig m_config;    // persistent aliases as this session sees them
    QVector<PendingChange> m_pending; // persistent changes not yet saved
    QVector<Alias> m_sessionAliases;  // aliases added without the persistent mode
    QHash<QString, std::shared_ptr<Connection>> m_connections;
    QHash<QString, std::shared_ptr<pg::PgConnection>> m_serverConnections; // by conninfo
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Session::ConfigModes)

} // namespace florasta::engine
