#pragma once

#include <QString>
#include <QStringList>

namespace florasta::engine {
class Session;
}

namespace florasta::app {

class ProgramContext;

// Where a shared atlas lives: a server alias of the engine configuration. Never a password:
// libpq finds it in ~/.pgpass or a service file.
struct ServerAddress {
    QString name;
    QString host; // a host name or the folder of the server's Unix socket; empty: libpq's default
    int port = 5432;
    QString database;
    QString user;
};

// The shared atlas commands with no window of their own: the server aliases, a trial
// connection, and switching the program between its folder atlas and a server atlas. Failures
// raise florasta::Error with a reason the user can act on.
class SharedAtlas {
public:
    explicit SharedAtlas(ProgramContext &context);

    // The server aliases of the configuration, in its order.
    QStringList names() const;
    ServerAddress address(const QString &name) const;

    // Connects to `address` and counts the atlas's records; raises with the server's reason, or
    // ServerHoldsNoAtlas when the database holds no atlas.
    qint64 recordCount(const ServerAddress &address) const;

    // Saves `address` as a server alias (replacing one of that name), points the pollen table at
    // it, opens it, and remembers it in the Settings for the next start. On failure the program
    // stays on the atlas it was on.
    void switchTo(const ServerAddress &address);

    // At the start: points the pollen table at the server alias the Settings remember, or
    // forgets an alias that is gone or no longer a server alias, so the folder atlas is used.
    void resume();

    // Back to the folder atlas: the Settings forget the server alias. The caller points the
    // table at the folder.
    void leave();

    // When the atlas in use is on a server: raises FolderAtlasOnly, for the commands that read
    // or write the atlas file itself.
    static void requireFolderAtlas(const ProgramContext &context);

private:
    ProgramContext &m_context;
};

} // namespace florasta::app
