// The colour search of the query builder on a server atlas of 100,000 records: through Query
// (translation, read-only transaction, a cursor read 500 rows at a time) against the same
// translated statement through raw libpq in this process: the whole result in one PQexec, and
// streamed row by row. These connect anew for every search, as Query does; a fourth case keeps
// its libpq connection, to show what connecting costs. The cluster is a throw-away one
// (scripts/pg-cluster) in a temporary folder.
//
// Then the identification on the same atlas: the Matcher on its read-only link (every record's
// number, name and ticked column read, ranked here, the kept candidates read back in batches)
// against raw libpq sending the ranking as one statement the server works out alone.
// Run: build/bench/bench_query_server (see bench/README.md).

#include "data/characteristics.h"
#include "engine/atlaslink.h"
#include "engine/query.h"
#include "engine/server/pgconnection.h"
#include "engine/serversql.h"
#include "engine/serversqlcursor.h"
#include "engine/session.h"
#include "identify/criteriavocabulary.h"
#include "identify/matcher.h"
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

// Brown and dark brown grains: about two records in seven match.
const QStringList TickedColours = {QStringLiteral("Brown"), QStringLiteral("Dark brown")};

int colourCharacteristic() {
    const auto all = data::characteristics();
    for (int i = 0; i < int(all.size()); ++i)
        if (qstrcmp(all[i].column, "colour") == 0)
            return i;
    qFatal("no colour characteristic");
}

void BM_ServerIdentify(benchmark::State &state) {
    identify::Tick tick{colourCharacteristic(), {}};
    for (const QString &colour : TickedColours)
        tick.keys.insert(identify::matchKey(colour));
    identify::Matcher matcher(
        engine::AtlasLink::openServer(cluster().uri, engine::AtlasLink::Access::ReadOnly));
    qsizetype total = 0;
    for (auto _ : state) {
        const auto ranking = matcher.rank({tick}, identify::NameColumn::English);
        total = ranking->total;
        benchmark::DoNotOptimize(ranking->candidates.size());
    }
    state.counters["candidates"] = double(total);
}

// The yardstick: the same ranking (matches, then the name in byte order, then the record
// number; the best thousand with their names and state) worked out by the server in one
// statement, the rows decoded here.
void BM_ServerIdentifyBaseline(benchmark::State &state) {
    PGconn *db = PQconnectdb(cluster().uri.toUtf8().constData());
    if (PQstatus(db) != CONNECTION_OK)
        qFatal("%s", PQerrorMessage(db));
    QStringList keys;
    for (const QString &colour : TickedColours)
        keys << QLatin1Char('"') + colour.toUpper() + QLatin1Char('"');
    const QByteArray wanted = (u'{' + keys.join(u',') + u'}').toUtf8();
    const char *const parameters[] = {wanted.constData()};
    const QByteArray sql =
        QStringLiteral("SELECT \"Lbr\", plant, \"Finname\", \"Botname\", s0, s0, "
                       "count(*) OVER () FROM (SELECT \"Lbr\", plant, \"Finname\", "
                       "\"Botname\", CASE WHEN trim(coalesce(colour, '')) = '' THEN 0 "
                       "WHEN upper(trim(colour)) = ANY($1::text[]) THEN 1 ELSE 2 END "
                       "AS s0 FROM \"Floratab\") AS t WHERE s0 = 1 ORDER BY s0 DESC, "
                       "plant COLLATE \"C\", \"Lbr\" LIMIT %1")
            .arg(identify::Matcher::DefaultLimit)
            .toUtf8();
    qint64 total = 0;
    for (auto _ : state) {
        PGresult *result =
            PQexecParams(db, sql.constData(), 1, nullptr, parameters, nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            qFatal("%s", PQresultErrorMessage(result));
        QStringList names;
        for (int row = 0; row < PQntuples(result); ++row) {
            for (int column = 1; column <= 3; ++column)
                names << QString::fromUtf8(PQgetvalue(result, row, column),
                                           PQgetlength(result, row, column));
        }
        total = PQntuples(result) > 0 ? QByteArray(PQgetvalue(result, 0, 6)).toLongLong() : 0;
        benchmark::DoNotOptimize(names);
        PQclear(result);
    }
    PQfinish(db);
    state.counters["candidates"] = double(total);
}

} // namespace

BENCHMARK(BM_ServerQueryBrown)->Arg(Large)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerQueryBrownBaseline)->Arg(Large)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerQueryBrownSingleRow)->Arg(Large)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerQueryBrownKeptConnection)
    ->Arg(Large)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerIdentify)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerIdentifyBaseline)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    theCluster = std::make_unique<Cluster>(); // made before the first measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theCluster.reset();
    return 0;
}
