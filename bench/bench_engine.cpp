// The engine against raw SQLite doing the same work, in one process, on generated atlases of
// 1,000 and 100,000 records: opening a table, steps, key searches, the brown-pollen search and
// a walk over every record. Run: build/bench/bench_engine (see bench/README.md).

#include "atlasfixture.h"
#include "rawatlas.h"

#include "engine/query.h"
#include "engine/session.h"
#include "engine/table.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace florasta;

namespace {

// Record counts of the two atlases; each benchmark receives one of them as state.range(0).
constexpr int Small = 1000;
constexpr int Large = 100000;

QString configFile() {
    return QDir::tempPath() + QStringLiteral("/florasta-bench.cfg");
}

// Built at the first call, which comes from a running benchmark and so after main has made the
// QCoreApplication. The benchmarks share it, except BM_Open, which needs a new session each round.
engine::Session &session() {
    static engine::Session instance(configFile());
    return instance;
}

// Opens the table in the constructor, so a benchmark that makes one before its loop keeps the
// opening, and a possible generation of the atlas, out of its timing. An empty index name leaves
// the table in its default order.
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

// A first open: a fresh session holds no connection, so each round opens the file, reads the
// table's definition and its first record, as the program does at start.
void BM_Open(benchmark::State &state) {
    // Asked for before the loop, since the first call may have to generate the atlas.
    const QString dir = bench::atlasDirectory(int(state.range(0)));
    for (auto _ : state) {
        // Session and table are made and destroyed inside the loop, so both ends of their lives
        // count towards the figure.
        engine::Session fresh(configFile());
        engine::Table table(fresh);
        table.setDatabaseName(dir);
        table.setTableName(QStringLiteral("Floratab.db"));
        table.open();
        benchmark::DoNotOptimize(table.recordNumber());
        table.close();
    }
}

void BM_OpenBaseline(benchmark::State &state) {
    const QString file = bench::atlasFile(int(state.range(0)));
    const QString first =
        QStringLiteral("SELECT %1 FROM Floratab ORDER BY Lbr LIMIT 1").arg(bench::recordColumns());
    QVector<QByteArray> row;
    for (auto _ : state) {
        bench::RawAtlas atlas(file);
        sqlite3_stmt *info = atlas.prepare(QStringLiteral("PRAGMA table_info(Floratab)"));
        // Column 1 of table_info is the column's name; reading it stands for the engine's look at
        // the table's definition.
        while (sqlite3_step(info) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(info, 1));
        benchmark::DoNotOptimize(bench::RawAtlas::fetch(atlas.prepare(first), row));
    }
}

void BM_Next(benchmark::State &state) {
    OpenTable t(int(state.range(0)));
    for (auto _ : state) {
        // Stepping past the last record goes back to the first, so the loop can run for any number
        // of iterations. The extra move falls on one step in a whole pass.
        t.table.next();
        if (t.table.eof())
            t.table.first();
    }
}

// A step as the record window makes it: the title then shows the record's place and the count.
void BM_NextWithPlace(benchmark::State &state) {
    OpenTable t(int(state.range(0)));
    // The index is set on the open table here, so the steps and the place shown follow the order
    // of Plante.
    t.table.setIndexName(QStringLiteral("Plante"));
    for (auto _ : state) {
        t.table.next();
        if (t.table.eof())
            t.table.first();
        benchmark::DoNotOptimize(t.table.recordIndex());
        benchmark::DoNotOptimize(t.table.recordCount());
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

// One step in record-number order straight through SQLite: the row after the current one.
void stepBaseline(benchmark::State &state, bool forward) {
    // Both directions use one statement shape: forward asks for the lowest Lbr above the current
    // one, backward for the highest below it.
    bench::RawAtlas atlas(bench::atlasFile(int(state.range(0))));
    sqlite3_stmt *step = atlas.prepare(
        QStringLiteral("SELECT Lbr, %1 FROM Floratab WHERE Lbr %2 ?1 ORDER BY Lbr %3 LIMIT 1")
            .arg(bench::recordColumns(), forward ? QStringLiteral(">") : QStringLiteral("<"),
                 forward ? QString() : QStringLiteral("DESC")));
    // Start values outside the range of record numbers, which forward must all be above 0. With
    // 1,000 records, the forward search after 1000 finds nothing, current returns to 0, and the
    // next round reads the first record again.
    const qint64 restart = forward ? 0 : std::numeric_limits<qint64>::max();
    qint64 current = restart;
    QVector<QByteArray> row;
    for (auto _ : state) {
        // SQLite refuses to bind to a statement that is still being stepped, so the loop relies on
        // fetch to leave it reset. Lbr is selected first, hence row[0].
        sqlite3_bind_int64(step, 1, current);
        current = bench::RawAtlas::fetch(step, row) ? row[0].toLongLong() : restart;
    }
}

void BM_NextBaseline(benchmark::State &state) {
    stepBaseline(state, true);
}

void BM_PriorBaseline(benchmark::State &state) {
    stepBaseline(state, false);
}

void BM_NextByPlantName(benchmark::State &state) {
    OpenTable t(int(state.range(0)), QStringLiteral("Plante"));
    for (auto _ : state) {
        t.table.next();
        if (t.table.eof())
            t.table.first();
    }
}

// The same two index searches a step under "Plante" makes: the rest of the current name, then
// the next name.
void BM_NextByPlantNameBaseline(benchmark::State &state) {
    bench::RawAtlas atlas(bench::atlasFile(int(state.range(0))));
    const QString select =
        QStringLiteral("SELECT Lbr, plant, %1 FROM Floratab ").arg(bench::recordColumns());
    // Splitting the step in two handles repeated names. With A at records 3 and 9 and B at 5, the
    // step from A 3 finds A 9 here; from A 9 this search is empty and nextName gives B 5.
    sqlite3_stmt *sameName = atlas.prepare(
        select + QStringLiteral("WHERE plant = ?1 AND Lbr > ?2 ORDER BY Lbr LIMIT 1"));
    sqlite3_stmt *nextName =
        atlas.prepare(select + QStringLiteral("WHERE plant > ?1 ORDER BY plant, Lbr LIMIT 1"));
    // An empty name with number 0 stands before the first record: sameName finds no row and
    // nextName returns the first name. The same values are restored once both searches fail at the
    // end.
    QByteArray plant;
    qint64 lbr = 0;
    QVector<QByteArray> row;
    for (auto _ : state) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so plant must stay
        // unchanged until both searches are done; it is replaced only at the end of the round.
        sqlite3_bind_text(sameName, 1, plant.constData(), int(plant.size()), SQLITE_STATIC);
        sqlite3_bind_int64(sameName, 2, lbr);
        bool found = bench::RawAtlas::fetch(sameName, row);
        if (!found) {
            sqlite3_bind_text(nextName, 1, plant.constData(), int(plant.size()), SQLITE_STATIC);
            found = bench::RawAtlas::fetch(nextName, row);
        }
        lbr = found ? row[0].toLongLong() : 0;
        plant = found ? row[1] : QByteArray("");
    }
}

// Column must be the one that Index sorts by, because the keys are read from it and then looked up
// through the index. They are loaded before the loop and come shuffled, so successive searches
// land far apart.
template <const char *Index, const char *Column> void BM_FindKey(benchmark::State &state) {
    const int records = int(state.range(0));
    OpenTable t(records, QLatin1String(Index));
    const QStringList keys = bench::atlasKeys(records, Column);
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.table.findKey(keys[i]));
        // Starts over after the last key; the modulo needs an atlas with at least one record.
        i = (i + 1) % keys.size();
    }
}

template <const char *Column> void BM_FindKeyBaseline(benchmark::State &state) {
    const int records = int(state.range(0));
    bench::RawAtlas atlas(bench::atlasFile(records));
    // Where several records share a key, the one with the lowest record number is taken.
    sqlite3_stmt *find =
        atlas.prepare(QStringLiteral("SELECT Lbr, %1 FROM Floratab WHERE %2 = ?1 ORDER BY Lbr "
                                     "LIMIT 1")
                          .arg(bench::recordColumns(), QLatin1String(Column)));
    // The keys are turned into UTF-8 before the loop, so the timing covers only the bind and the
    // search. The list also keeps the bytes alive for SQLITE_STATIC.
    QList<QByteArray> keys;
    for (const QString &key : bench::atlasKeys(records, Column))
        keys.append(key.toUtf8());
    qsizetype i = 0;
    QVector<QByteArray> row;
    for (auto _ : state) {
        sqlite3_bind_text(find, 1, keys[i].constData(), int(keys[i].size()), SQLITE_STATIC);
        benchmark::DoNotOptimize(bench::RawAtlas::fetch(find, row));
        i = (i + 1) % keys.size();
    }
}

// Named arrays, because C++ does not accept a string literal as a template argument for a const
// char pointer.
constexpr char Plante[] = "Plante", Latin[] = "Latin", Local[] = "Local";
constexpr char PlantColumn[] = "plant", BotnameColumn[] = "Botname", FinnameColumn[] = "Finname";

// Upper on both sides lets the stored Brown match BROWN. The pattern begins with a wildcard, so no
// index can narrow the search and every record's colour is compared.
const QStringList BrownQuery = {QStringLiteral("SELECT * "), QStringLiteral("FROM Floratab"),
                                QStringLiteral("WHERE Upper(colour) LIKE Upper(\"%BROWN%\")")};

void BM_QueryBrown(benchmark::State &state) {
    engine::Query query(session());
    query.setDatabaseName(bench::atlasDirectory(int(state.range(0))));
    query.setSql(BrownQuery);
    qint64 rows = 0;
    for (auto _ : state) {
        // Closing first makes each open run the search anew; the first round closes a query that
        // was never opened.
        query.close();
        query.open();
        for (; !query.eof(); query.next()) {
            benchmark::DoNotOptimize(query.fieldText(QStringLiteral("plant")));
            ++rows;
        }
    }
    // kAvgIterations divides the total by the rounds, so 3 rounds of 143 rows report 143. The
    // baseline reports the same counter, and equal values show that both searches found the same
    // number of plants.
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

// The same search straight through SQLite with its built-in upper(): a connection opened and
// the statement prepared for each search, as the engine does, and the plant names decoded to
// text as the program shows them.
void BM_QueryBrownBaseline(benchmark::State &state) {
    const QString file = bench::atlasFile(int(state.range(0)));
    // Position of plant in SELECT *, which depends on it being the second column of the table.
    const int plant = 1;
    qint64 rows = 0;
    for (auto _ : state) {
        bench::RawAtlas atlas(file);
        sqlite3_stmt *select = atlas.prepare(
            QStringLiteral("SELECT * FROM Floratab WHERE upper(colour) LIKE upper('%BROWN%')"));
        while (sqlite3_step(select) == SQLITE_ROW) {
            // The text is fetched before its byte count, as SQLite advises, and the pointer holds
            // only until the next step; fromUtf8 copies the characters in time.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(select, plant));
            benchmark::DoNotOptimize(QString::fromUtf8(text, sqlite3_column_bytes(select, plant)));
            ++rows;
        }
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

// Walks every record once; the resident memory must not grow with the table.
void BM_Walk(benchmark::State &state) {
    OpenTable t(int(state.range(0)));
    // Taken after the table is open, so the growth reported is that of the walk and not of the
    // opening.
    const long before = bench::residentBytes();
    for (auto _ : state) {
        for (t.table.first(); !t.table.eof(); t.table.next())
            benchmark::DoNotOptimize(t.table.recordNumber());
    }
    state.counters["rss_growth_MB"] = double(bench::residentBytes() - before) / (1024.0 * 1024.0);
}

void BM_WalkBaseline(benchmark::State &state) {
    bench::RawAtlas atlas(bench::atlasFile(int(state.range(0))));
    sqlite3_stmt *step = atlas.prepare(
        QStringLiteral("SELECT Lbr, %1 FROM Floratab WHERE Lbr > ?1 ORDER BY Lbr LIMIT 1")
            .arg(bench::recordColumns()));
    QVector<QByteArray> row;
    const long before = bench::residentBytes();
    for (auto _ : state) {
        // Each record is a search of its own, not a step of one long SELECT, so 1,000 records take
        // 1,001 searches, the last finding nothing.
        qint64 current = 0;
        for (;;) {
            sqlite3_bind_int64(step, 1, current);
            if (!bench::RawAtlas::fetch(step, row))
                break;
            current = row[0].toLongLong();
        }
    }
    state.counters["rss_growth_MB"] = double(bench::residentBytes() - before) / (1024.0 * 1024.0);
}

} // namespace

// Each engine figure is followed by its yardstick, so one run gives both.
BENCHMARK(BM_Open)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenBaseline)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Next)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextBaseline)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Prior)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PriorBaseline)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextByPlantName)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
// This one has no yardstick of its own; the baseline registered after it belongs to
// BM_NextByPlantName.
BENCHMARK(BM_NextWithPlace)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextByPlantNameBaseline)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKey<Plante, PlantColumn>)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKeyBaseline<PlantColumn>)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKey<Latin, BotnameColumn>)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKeyBaseline<BotnameColumn>)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKey<Local, FinnameColumn>)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKeyBaseline<FinnameColumn>)->Arg(Small)->Arg(Large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryBrown)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryBrownBaseline)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
// A single iteration, so the memory growth is that of one pass over the atlas.
BENCHMARK(BM_Walk)->Arg(Small)->Arg(Large)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkBaseline)->Arg(Small)->Arg(Large)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // Made before the benchmarks run, as the engine's session is first built inside them.
    // Initialize then takes its own options out of the arguments.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
