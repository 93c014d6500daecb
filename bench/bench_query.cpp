// The query builder's run of the fresh statement on a generated atlas of 100,000 records, the
// result list filled by the plant field, against a raw SQLite loop reading the same column of
// the same rows. Run: build/bench/bench_query (see bench/README.md).

#include "atlasfixture.h"

#include "app/programcontext.h"
#include "engine/session.h"
#include "query/querybuilderstate.h"
#include "query/tpquery.h"
#include "support/scripteddialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QListView>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace florasta;

namespace {

constexpr int Large = 100000;

// The statement, run through the window as the run button does, until the list is filled.
void BM_RunFreshStatement(benchmark::State &state) {
    platform::ScriptedDialogs dialogs;
    engine::Session session(QDir::tempPath() + QStringLiteral("/florasta-bench.cfg"));
    app::ProgramContext context(session);
    context.values().plantField = QStringLiteral("Plant");
    context.values().dataDir = bench::atlasDirectory(int(state.range(0)));
    query::installQueryBuilderState(context);
    query::TPQuery window(context);
    window.prepareOpening();
    const auto *list = window.findChild<QListView *>(QStringLiteral("ListBox2"));
    qint64 rows = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&window, &query::TPQuery::runFinished, &loop, &QEventLoop::quit);
        window.SpeedButton11Click();
        loop.exec();
        rows += list->model()->rowCount();
    }
    if (!dialogs.messages().isEmpty())
        state.SkipWithError(dialogs.messages().constFirst().toUtf8().constData());
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

// The yardstick: the same rows straight from SQLite, the plant names decoded into a list.
void BM_RunFreshStatementBaseline(benchmark::State &state) {
    const QString file =
        bench::atlasDirectory(int(state.range(0))) + QStringLiteral("/Floratab.db");
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Floratab", -1, &select, nullptr);
    const int plant = 1;
    qint64 rows = 0;
    for (auto _ : state) {
        QStringList names;
        sqlite3_reset(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(select, plant));
            names.append(QString::fromUtf8(text, sqlite3_column_bytes(select, plant)));
        }
        rows += names.size();
        benchmark::DoNotOptimize(names);
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    sqlite3_finalize(select);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_RunFreshStatement)
    ->Arg(Large)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFreshStatementBaseline)
    ->Arg(Large)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
