// The colour search of the query builder on a server atlas of 100,000 records: through Query
// (translation, read-only transaction, a cursor read 500 rows at a time) against the same
// translated statement through raw libpq in this process: the whole result in one PQexec, and
// streamed row by row. These connect anew for every search, as Query does; a fourth case keeps
// its libpq connection, to show what connecting costs. The cluster is a throw-away one
// (scripts/pg-cluster) in a temporary folder. Run: build/bench/bench_query_server (see
// bench/README.md).

#include "engine/query.h"
#include "engine/server/pgconnection.h"
#include "engine/serversql.h"
#include "engine/serversqlcursor.h"
#include "engine/session.h"
#include "server/serverschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <memory>

using namespace florasta;

namespace {

constexpr int Large = 100000;

const QStringList BrownQuery = {QStringLiteral("SELECT * "), QStringLiteral("FROM Floratab"),
                                QStringLiteral("WHERE Upper(colour) LIKE Upper(\"%BROWN%\")")};

QString clusterScript() {
    return QStringLiteral(FLORASTA_SOURCE_DIR "/scripts/pg-cluster");
}

// The cluster and its atlas, made once for the run and removed at its end.
struct Cluster {
    Cluster() {
        // nobody runs the server when we are root: the folder must be reachable for it.
        dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/florasta-bench-pg-XXXXXX"));
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ExeOther);
        if (QProcess::execute(clusterScript(), {QStringLiteral("start"), dir->path()}) != 0)
            qFatal("scripts/pg-cluster could not start a cluster in %s", qPrintable(dir->path()));
        QProcess uriOf;
        uriOf.start(clusterScript(), {QStringLiteral("uri"), dir->path(), QStringLiteral("atlas")});
        uriOf.waitForFinished();
        uri = QString::fromUtf8(uriOf.readAllStandardOutput()).trimmed();
        QString admin = uri;
        admin.replace(QStringLiteral("@/atlas?"), QStringLiteral("@/postgres?"));
        engine::pg::PgConnection::open(admin)->exec(QStringLiteral("CREATE DATABASE atlas"));
        fill();
    }
    ~Cluster() { QProcess::execute(clusterScript(), {QStringLiteral("stop"), dir->path()}); }

    // Records as the file atlas of the other benchmarks holds them: seven colours at random,
    // the four pictures (about 100 KB each) in one record of a hundred.
    void fill() const {
        const auto db = engine::pg::PgConnection::open(uri);
        server::createServerLayout(*db);
        db->exec(QStringLiteral("SELECT setseed(0.4711)"));
        db->exec(
            QStringLiteral(
                "INSERT INTO \"Floratab\" (plant, \"Botname\", \"Finname\", \"Pollenplant\", "
                "\"Nectarplant\", colour, comments, \"PlantPic\", \"FlowerPic\", \"PollenPic\", "
                "\"Pollendraw\") "
                "SELECT 'Plant ' || lpad(n::text, 6, '0'), 'Planta ' || (n * 7 % %1) || '-æ', "
                "'Blomst ' || (n * 13 % %1) || ' ø', i % 2 = 1, i % 3 = 0, "
                "(ARRAY['White to grey', 'Brown', 'Red or pink', 'Orange', 'Yellow', 'Green', "
                "'Dark brown'])[1 + floor(random() * 7)::int], "
                "'Visited by bees in spring; a good source.', p, p, p, p "
                "FROM (SELECT i, floor(random() * %1)::int AS n, CASE WHEN i % 100 = 50 THEN "
                "decode(repeat(md5(i::text), 6400), 'hex') END AS p "
                "FROM generate_series(0, %1 - 1) AS i) AS g")
                .arg(Large));
        db->exec(QStringLiteral("VACUUM ANALYZE \"Floratab\""));
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString uri;
};

std::unique_ptr<Cluster> theCluster;

Cluster &cluster() {
    return *theCluster;
}

engine::Session &session() {
    static engine::Session instance(QDir::tempPath() + QStringLiteral("/florasta-bench.cfg"));
    return instance;
}

// The statement Query sends, translated against the atlas's own tables.
QByteArray translatedBrownQuery() {
    const auto db = engine::pg::PgConnection::open(cluster().uri);
    const engine::ServerCatalog catalog = engine::ServerSqlCursor::readCatalog(*db, nullptr);
    return engine::translateToServerSql(BrownQuery.join(QLatin1Char('\n')), catalog).sql.toUtf8();
}

void BM_ServerQueryBrown(benchmark::State &state) {
    engine::Query query(session());
    query.setDatabaseName(cluster().uri);
    query.setSql(BrownQuery);
    qint64 rows = 0;
    for (auto _ : state) {
        query.close();
        query.open();
        for (; !query.eof(); query.next()) {
            benchmark::DoNotOptimize(query.fieldText(QStringLiteral("plant")));
            ++rows;
        }
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

// One search through libpq alone: the whole result at once, the plant names decoded to text.
qint64 rawSearch(PGconn *db, const QByteArray &sql) {
    PGresult *result = PQexec(db, sql.constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        qFatal("%s", PQresultErrorMessage(result));
    const int plant = PQfnumber(result, "plant");
    const int count = PQntuples(result);
    for (int row = 0; row < count; ++row)
        benchmark::DoNotOptimize(
            QString::fromUtf8(PQgetvalue(result, row, plant), PQgetlength(result, row, plant)));
    PQclear(result);
    return count;
}

// The yardstick: a connection opened per search, as Query does.
void BM_ServerQueryBrownBaseline(benchmark::State &state) {
    const QByteArray sql = translatedBrownQuery();
    const QByteArray conninfo = cluster().uri.toUtf8();
    qint64 rows = 0;
    for (auto _ : state) {
        PGconn *db = PQconnectdb(conninfo.constData());
        if (PQstatus(db) != CONNECTION_OK)
            qFatal("%s", PQerrorMessage(db));
        rows += rawSearch(db, sql);
        PQfinish(db);
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

// A stricter yardstick: the rows streamed one at a time (libpq's single-row mode), so libpq
// never holds the whole result either, as Query's cursor does not.
void BM_ServerQueryBrownSingleRow(benchmark::State &state) {
    const QByteArray sql = translatedBrownQuery();
    const QByteArray conninfo = cluster().uri.toUtf8();
    qint64 rows = 0;
    for (auto _ : state) {
        PGconn *db = PQconnectdb(conninfo.constData());
        if (PQstatus(db) != CONNECTION_OK || !PQsendQuery(db, sql.constData()) ||
            !PQsetSingleRowMode(db))
            qFatal("%s", PQerrorMessage(db));
        while (PGresult *result = PQgetResult(db)) {
            if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
                const int plant = PQfnumber(result, "plant");
                benchmark::DoNotOptimize(
                    QString::fromUtf8(PQgetvalue(result, 0, plant), PQgetlength(result, 0, plant)));
                ++rows;
            } else if (PQresultStatus(result) != PGRES_TUPLES_OK) {
                qFatal("%s", PQresultErrorMessage(result));
            }
            PQclear(result);
        }
        PQfinish(db);
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

// The same on one connection kept for the whole run: what connecting costs.
void BM_ServerQueryBrownKeptConnection(benchmark::State &state) {
    const QByteArray sql = translatedBrownQuery();
    PGconn *db = PQconnectdb(cluster().uri.toUtf8().constData());
    qint64 rows = 0;
    for (auto _ : state)
        rows += rawSearch(db, sql);
    PQfinish(db);
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_ServerQueryBrown)->Arg(Large)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerQueryBrownBaseline)->Arg(Large)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerQueryBrownSingleRow)->Arg(Large)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerQueryBrownKeptConnection)
    ->Arg(Large)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    theCluster = std::make_unique<Cluster>(); // made before the first measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theCluster.reset();
    return 0;
}
