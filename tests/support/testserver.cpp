/*
 * Derives database URIs from the one in the cluster folder's "uri" file and prepares databases
 * through them. freshServerAtlas builds on freshServerDatabase, which in turn connects by way of
 * testServerUri.
 */
#include "testserver.h"

#include "engine/server/pgconnection.h"
#include "server/serverschema.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace florasta::support {

namespace {

QString clusterDir() {
    const QString fromEnvironment = qEnvironmentVariable("FLORASTA_TEST_PGCLUSTER_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(FLORASTA_TEST_PGCLUSTER_DIR)
                                     : fromEnvironment;
}

} // namespace

QString testServerUri(const QString &database) {
    const QString dir = clusterDir();
    QFile file(QDir(dir).filePath(QStringLiteral("uri")));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("The test server is not running (no %s). Run the test through ctest, which starts "
               "it (fixture florasta_pgcluster), or start it by hand: scripts/pg-cluster start %s",
               qPrintable(file.fileName()), qPrintable(dir));
    }
    QString uri = QString::fromUtf8(file.readAll()).trimmed();
    // The database name lies between "@/" and "?". In "u@/old?host=/tmp" these are found at 1 and
    // 6, so "flora" gives "u@/flora?host=/tmp". A URI without a query has -1 there and stops the
    // program.
    const qsizetype slash = uri.indexOf(QLatin1String("@/"));
    const qsizetype query = uri.indexOf(QLatin1Char('?'));
    if (slash < 0 || query < slash)
        qFatal("Cannot read the test server's URI in %s", qPrintable(file.fileName()));
    return uri.left(slash + 2) + database + uri.mid(query);
}

QString freshServerDatabase(const QString &name) {
    {
        // PostgreSQL cannot drop the database a connection is using, hence the detour through
        // "postgres". The two commands are sent separately because neither may run inside a
        // transaction block.
        const auto admin =
            engine::pg::PgConnection::open(testServerUri(QStringLiteral("postgres")));
        const QString quotedName = server::quoted(name);
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName));
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(quotedName));
    }
    return testServerUri(name);
}

QString freshServerAtlas(const QString &name) {
    const QString uri = freshServerDatabase(name);
    const auto connection = engine::pg::PgConnection::open(uri);
    server::createServerLayout(*connection);
    return uri;
}

} // namespace florasta::support
