// The cursor on a server atlas of 100,000 records, on a throw-away cluster of its own:
// - a step under the plant-name index through Table, beside the same keyset queries through raw
//   libpq (prepared statements, one Unix-socket connection each);
// - eight processes (this program started again with --writer) editing and posting random
//   records through Table for a minute: posts landed, conflicts reported, and a check that no
//   landed post was lost; beside eight doing the same read and version-checked write through
//   libpq alone (--raw-writer).
// Run: build/bench/bench_server (see bench/README.md).

#include "engine/engineerror.h"
#include "engine/server/pgconnection.h"
#include "engine/server/pgresult.h"
#include "engine/session.h"
#include "engine/table.h"
#include "server/serverschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <memory>

using namespace florasta;
using engine::pg::PgConnection;

namespace {

constexpr int Records = 100000;
constexpr int Writers = 8;
constexpr int WriterPool = 50; // records the writers share, so that they meet
constexpr int WriterSeconds = 60;

const QString clusterScript = QStringLiteral(FLORASTA_SOURCE_DIR "/scripts/pg-cluster");

QString run(const QStringList &arguments) {
    QProcess process;
    process.start(clusterScript, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("pg-cluster %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
               process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A cluster in a temporary folder, stopped when the program ends.
class Cluster {
public:
    Cluster() { run({QStringLiteral("start"), m_dir.path()}); }
    ~Cluster() { stop(); }
    void stop() {
        if (!m_stopped)
            run({QStringLiteral("stop"), m_dir.path()});
        m_stopped = true;
    }
    // The address of `database` on the cluster.
    QString uri(const QString &database) const {
        return run({QStringLiteral("uri"), m_dir.path(), database});
    }

private:
    QTemporaryDir m_dir;
    bool m_stopped = false;
};

Cluster &cluster() {
    static Cluster instance;
    return instance;
}

QString makeAtlas();

// The atlas: 100,000 records with distinct plant names in no particular order, and a shared
// text column the writers count in.
const QString &atlasUri() {
    static const QString uri = [] {
        try {
            return makeAtlas();
        } catch (const engine::EngineError &error) {
            // No cluster may outlive the program.
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            cluster().stop();
            std::exit(1);
        }
    }();
    return uri;
}

QString makeAtlas() {
    {
        const QString name = QStringLiteral("bench_server");
        {
            auto admin = PgConnection::open(cluster().uri(QStringLiteral("postgres")));
            admin->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        }
        const QString address = cluster().uri(name);
        auto db = PgConnection::open(address);
        server::createServerLayout(*db);
        db->exec(QStringLiteral(
                     "INSERT INTO \"Floratab\" (\"plant\", \"Botname\", \"Finname\", \"colour\", "
                     "\"Pollenplant\") SELECT 'Plant ' || left(md5(i::text), 20), 'Planta ' || i, "
                     "'Kasvi ' || i, 'brown', i % 2 = 0 FROM generate_series(1, %1) AS i")
                     .arg(Records));
        db->exec(QStringLiteral("ANALYZE"));
        return address;
    }
}

QString configFile() {
    return QDir::tempPath() + QStringLiteral("/florasta-bench-server.cfg");
}

void BM_TableNext(benchmark::State &state) {
    engine::Session session(configFile());
    engine::Table table(session);
    table.setDatabaseName(atlasUri());
    table.setTableName(QStringLiteral("Floratab"));
    table.setIndexName(QStringLiteral("Plante"));
    table.open();
    for (auto _ : state) {
        table.next();
        if (table.eof())
            table.first();
        benchmark::DoNotOptimize(table.recordNumber());
    }
}

// The same work through libpq alone: the two queries of a step (the rest of the current key,
// then the next key) with the columns a step reads, prepared once.
void BM_TableNextBaseline(benchmark::State &state) {
    PGconn *db = PQconnectdb(atlasUri().toUtf8().constData());
    if (PQstatus(db) != CONNECTION_OK)
        qFatal("%s", PQerrorMessage(db));
    const char *const columns =
        "SELECT \"Lbr\", \"plant\", \"Botname\", \"Finname\", \"Psize\", \"Pollenplant\"::int, "
        "\"Nectarplant\"::int, \"NoPollenNectar\"::int, \"shape\", \"apertures\", \"type\", "
        "\"surface\", \"exine\", \"structure\", \"Pictref\", \"colour\", \"comments\", \"Ppict\", "
        "\"FPict\", \"Dpict\", \"RowVersion\" FROM \"Floratab\" ";
    const QByteArray sameKey = QByteArray(columns) +
                               "WHERE \"plant\" COLLATE \"C\" = $1 AND \"Lbr\" > $2 "
                               "ORDER BY \"Lbr\" LIMIT 1";
    const QByteArray nextKey = QByteArray(columns) +
                               "WHERE \"plant\" COLLATE \"C\" > $1 ORDER BY \"plant\" COLLATE "
                               "\"C\", \"Lbr\" LIMIT 1";
    const QByteArray first = QByteArray(columns) +
                             "WHERE \"plant\" COLLATE \"C\" IS NOT NULL ORDER BY \"plant\" COLLATE "
                             "\"C\", \"Lbr\" LIMIT 1";
    PQclear(PQprepare(db, "same", sameKey.constData(), 2, nullptr));
    PQclear(PQprepare(db, "next", nextKey.constData(), 1, nullptr));
    PQclear(PQprepare(db, "first", first.constData(), 0, nullptr));
    QByteArray key;
    QByteArray rowid;
    // Keeps the row as the cursor does, so the baseline pays for reading it too.
    const auto take = [&](PGresult *result) {
        const bool found = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0;
        if (found) {
            QVector<QByteArray> row(PQnfields(result));
            for (int i = 0; i < row.size(); ++i)
                row[i] = QByteArray(PQgetvalue(result, 0, i), PQgetlength(result, 0, i));
            rowid = row[0];
            key = row[1];
            benchmark::DoNotOptimize(row);
        }
        PQclear(result);
        return found;
    };
    take(PQexecPrepared(db, "first", 0, nullptr, nullptr, nullptr, 0));
    for (auto _ : state) {
        const char *same[] = {key.constData(), rowid.constData()};
        if (take(PQexecPrepared(db, "same", 2, same, nullptr, nullptr, 0)))
            continue;
        const char *next[] = {key.constData()};
        if (!take(PQexecPrepared(db, "next", 1, next, nullptr, nullptr, 0)))
            take(PQexecPrepared(db, "first", 0, nullptr, nullptr, nullptr, 0));
    }
    PQfinish(db);
}

// One writer: edits random records of the shared pool for `seconds`, each post adding one to
// this writer's count in the record's comments ("c0 c1 ... c7"). Prints its tally of landed
// posts, the conflicts it was told of, and any other failure.
int writer(int number, const QString &uri, int seconds) {
    engine::Session session(QDir::tempPath() +
                            QStringLiteral("/florasta-bench-writer%1.cfg").arg(number));
    engine::Table table(session);
    table.setDatabaseName(uri);
    table.setTableName(QStringLiteral("Floratab"));
    table.open();
    engine::Field *comments = table.fieldByName(QStringLiteral("comments"));
    qint64 landed = 0, conflicts = 0, failures = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        const int record = 1 + QRandomGenerator::global()->bounded(WriterPool);
        try {
            table.findKey(QString::number(record));
            table.edit();
            QStringList counts = comments->asString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            while (counts.size() < Writers)
                counts.append(QStringLiteral("0"));
            counts[number] = QString::number(counts[number].toLongLong() + 1);
            comments->setAsString(counts.join(QLatin1Char(' ')));
            table.post();
            ++landed;
        } catch (const engine::RecordChangedError &) {
            ++conflicts;
            table.cancelAndReload();
        } catch (const engine::EngineError &error) {
            ++failures;
            std::fprintf(stderr, "writer %d: %s\n", number, qPrintable(error.message()));
            if (table.isEditing())
                table.cancel();
        }
    }
    std::printf("%lld %lld %lld\n", landed, conflicts, failures);
    return 0;
}

// The same work through libpq alone: read the counts and the row version, write them back on
// the condition that the version is still the one read.
int rawWriter(int number, const QString &uri, int seconds) {
    PGconn *db = PQconnectdb(uri.toUtf8().constData());
    if (PQstatus(db) != CONNECTION_OK)
        return 1;
    PQclear(PQprepare(db, "read",
                      "SELECT \"comments\", \"RowVersion\" FROM \"Floratab\" WHERE \"Lbr\" = $1", 1,
                      nullptr));
    PQclear(PQprepare(db, "write",
                      "UPDATE \"Floratab\" SET \"comments\" = $1, \"RowVersion\" = "
                      "\"RowVersion\" + 1 WHERE \"Lbr\" = $2 AND \"RowVersion\" = $3",
                      3, nullptr));
    qint64 landed = 0, conflicts = 0, failures = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        const QByteArray record =
            QByteArray::number(1 + QRandomGenerator::global()->bounded(WriterPool));
        const char *readParameters[] = {record.constData()};
        PGresult *read = PQexecPrepared(db, "read", 1, readParameters, nullptr, nullptr, 0);
        if (PQresultStatus(read) != PGRES_TUPLES_OK || PQntuples(read) != 1) {
            ++failures;
            PQclear(read);
            continue;
        }
        QStringList counts =
            QString::fromUtf8(PQgetvalue(read, 0, 0)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QByteArray version(PQgetvalue(read, 0, 1));
        PQclear(read);
        while (counts.size() < Writers)
            counts.append(QStringLiteral("0"));
        counts[number] = QString::number(counts[number].toLongLong() + 1);
        const QByteArray text = counts.join(QLatin1Char(' ')).toUtf8();
        const char *writeParameters[] = {text.constData(), record.constData(), version.constData()};
        PGresult *write = PQexecPrepared(db, "write", 3, writeParameters, nullptr, nullptr, 0);
        if (PQresultStatus(write) != PGRES_COMMAND_OK)
            ++failures;
        else if (qstrcmp(PQcmdTuples(write), "1") == 0)
            ++landed;
        else
            ++conflicts;
        PQclear(write);
    }
    PQfinish(db);
    std::printf("%lld %lld %lld\n", landed, conflicts, failures);
    return 0;
}

// range(0): 0 through Table, 1 through libpq alone (the yardstick).
void BM_EightWriters(benchmark::State &state) {
    const QString mode =
        state.range(0) == 0 ? QStringLiteral("--writer") : QStringLiteral("--raw-writer");
    const QString uri = atlasUri();
    for (auto _ : state) {
        {
            auto db = PgConnection::open(uri);
            db->exec(QStringLiteral("UPDATE \"Floratab\" SET \"comments\" = NULL"));
        }
        QVector<QProcess *> processes;
        for (int i = 0; i < Writers; ++i) {
            auto *process = new QProcess;
            process->start(QCoreApplication::applicationFilePath(),
                           {mode, QString::number(i), uri, QString::number(WriterSeconds)});
            processes.append(process);
        }
        qint64 landed = 0, conflicts = 0, failures = 0, lost = 0;
        QVector<qint64> tallies;
        for (QProcess *process : processes) {
            // Twice the run's length: a writer that never ends is a deadlock.
            if (!process->waitForFinished(2 * WriterSeconds * 1000)) {
                process->kill();
                state.SkipWithError("a writer did not finish: deadlock?");
                return;
            }
            const QStringList figures =
                QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char(' '));
            if (figures.size() != 3) {
                state.SkipWithError("a writer failed");
                return;
            }
            tallies.append(figures[0].toLongLong());
            landed += figures[0].toLongLong();
            conflicts += figures[1].toLongLong();
            failures += figures[2].toLongLong();
            delete process;
        }
        // Every landed post must show in the counts: a sum below a tally is a lost update.
        QVector<qint64> sums(Writers, 0);
        auto db = PgConnection::open(uri);
        const auto result = db->exec(
            QStringLiteral("SELECT \"comments\" FROM \"Floratab\" WHERE \"comments\" IS NOT NULL"));
        for (int row = 0; row < result.rowCount(); ++row) {
            const QStringList counts = result.text(row, 0).split(QLatin1Char(' '));
            for (int i = 0; i < Writers && i < counts.size(); ++i)
                sums[i] += counts[i].toLongLong();
        }
        for (int i = 0; i < Writers; ++i)
            lost += std::abs(tallies[i] - sums[i]);
        state.counters["posts"] = double(landed);
        state.counters["posts_per_s"] = double(landed) / WriterSeconds;
        state.counters["conflicts"] = double(conflicts);
        state.counters["failures"] = double(failures);
        state.counters["lost"] = double(lost);
    }
}

BENCHMARK(BM_TableNext)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableNextBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EightWriters)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--raw-writer") == 0)
        return rawWriter(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]),
                         QString::fromLocal8Bit(argv[4]).toInt());
    if (argc == 5 && qstrcmp(argv[1], "--writer") == 0)
        return writer(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]),
                      QString::fromLocal8Bit(argv[4]).toInt());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
