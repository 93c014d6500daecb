// Record navigation, key searches, opening and the brown-pollen query on generated atlases of
// 1,000 and 100,000 records. Run: build/bench/bench_engine (see bench/README.md).

#include "atlasfixture.h"

#include "engine/query.h"
#include "engine/session.h"
#include "engine/table.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace florasta;

namespace {

constexpr int Small = 1000;
constexpr int Large = 100000;

engine::Session &session() {
    static engine::Session instance(QDir::tempPath() + QStringLiteral("/florasta-bench.cfg"));
    return instance;
}

struct OpenTable {
    explicit OpenTable(int records, const QString &index = {})
        : table(session()) {
        table.setDatabaseName(bench::atlasDirectory(records));
        table.setTableName(QStringLiteral("Floratab.db"));
        table.setIndexName(index);
        table.open();
    }
    engine::Table table;
};

void BM_Next(benchmark::State &state) {
    OpenTable t(int(state.range(0)));
    for (auto _ : state) {
        t.table.next();
        if (t.table.eof())
            t.table.first();
    }
}

void BM_Prior(benchmark::State &state) {
    OpenTable t(int(state.range(0)));
    t.table.last();
    for (auto _ : state) {
        t.table.prior();
        if (t.table.bof())
            t.table.last();
    }
}

void BM_NextByPlantName(benchmark::State &state) {
    OpenTable t(int(state.range(0)), QStringLiteral("Plante"));
    for (auto _ : state) {
        t.table.next();
        if (t.table.eof())
            t.table.first();
    }
}

template <const char *Index, const char *Column> void BM_FindKey(benchmark::State &state) {
    const int records = int(state.range(0));
    OpenTable t(records, QLatin1String(Index));
    const QStringList keys = bench::atlasKeys(records, Column);
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.table.findKey(keys[i]));
        i = (i + 1) % keys.size();
    }
}
constexpr char Plante[] = "Plante", Latin[] = "Latin", Local[] = "Local";
constexpr char PlantColumn[] = "plant", BotnameColumn[] = "Botname", FinnameColumn[] = "Finname";

void BM_Open(benchmark::State &state) {
    const QString dir = bench::atlasDirectory(int(state.range(0)));
    engine::Table table(session());
    table.setDatabaseName(dir);
    table.setTableName(QStringLiteral("Floratab.db"));
    for (auto _ : state) {
        table.open();
        table.close();
    }
}

const QStringList BrownQuery = {QStringLiteral("SELECT * "), QStringLiteral("FROM Floratab"),
                                QStringLiteral("WHERE Upper(colour) LIKE Upper(\"%BROWN%\")")};

void BM_QueryBrown(benchmark::State &state) {
    engine::Query query(session());
    query.setDatabaseName(bench::atlasDirectory(int(state.range(0))));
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

// The same scan straight through SQLite with its built-in upper(), the plant names decoded as
// the engine decodes them: the yardstick for the query above.
void BM_QueryBrownBaseline(benchmark::State &state) {
    const QString file =
        bench::atlasDirectory(int(state.range(0))) + QStringLiteral("/Floratab.db");
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Floratab WHERE upper(colour) LIKE upper('%BROWN%')", -1,
                       &select, nullptr);
    const int plant = 1;
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3_reset(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(select, plant));
            benchmark::DoNotOptimize(QString::fromUtf8(text, sqlite3_column_bytes(select, plant)));
            ++rows;
        }
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    sqlite3_finalize(select);
    sqlite3_close(db);
}

// Walks every record once and reports the resident memory afterwards: it must not grow with
// the table.
void BM_WalkMemory(benchmark::State &state) {
    OpenTable t(int(state.range(0)));
    for (auto _ : state) {
        for (t.table.first(); !t.table.eof(); t.table.next())
            benchmark::DoNotOptimize(t.table.recordNumber());
    }
    state.counters["rss_MB"] = double(bench::residentBytes()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_Open)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Next)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Prior)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextByPlantName)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKey<Plante, PlantColumn>)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKey<Latin, BotnameColumn>)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKey<Local, FinnameColumn>)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryBrown)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryBrownBaseline)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkMemory)->Arg(Small)->Arg(Large)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
