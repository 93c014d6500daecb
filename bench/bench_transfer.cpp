// The CSV export of a 100,000-record atlas beside its yardstick: a plain loop over SQLite's C API
// writing the same columns through a QTextStream, in the same process and run.

#include "atlasfixture.h"

#include "csvexport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace florasta;

namespace {

constexpr int Records = 100'000;

QString outputFile() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("atlas.csv"));
}

void BM_ExportCsv(benchmark::State &state) {
    const QString atlas = bench::atlasFile(Records);
    const QString csv = outputFile();
    for (auto _ : state) {
        const tools::ExportResult result = tools::exportCsv(atlas, csv, tools::ExportOptions{});
        benchmark::DoNotOptimize(result.records);
    }
    state.counters["bytes"] = double(QFile(csv).size());
}

// The same columns, quoted the same way, each value decoded to a QString and written by the
// stream: what a program would do without a writer of its own.
void BM_ExportCsvBaseline(benchmark::State &state) {
    const QString atlas = bench::atlasFile(Records);
    const QString csv = outputFile();
    const QByteArray select =
        QStringLiteral("SELECT %1 FROM Floratab ORDER BY Lbr").arg(bench::recordColumns()).toUtf8();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(atlas).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, select.constData(), -1, &stmt, nullptr);
        QFile file(csv);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream out(&file);
        const int columns = sqlite3_column_count(stmt);
        for (int i = 0; i < columns; ++i)
            out << (i ? "," : "") << sqlite3_column_name(stmt, i);
        out << "\r\n";
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                if (i)
                    out << ',';
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                QString value = QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
                if (value.contains(u',') || value.contains(u'"') || value.contains(u'\n') ||
                    value.contains(u'\r')) {
                    value.replace(u'"', QStringLiteral("\"\""));
                    out << '"' << value << '"';
                } else {
                    out << value;
                }
            }
            out << "\r\n";
        }
        out.flush();
        file.close();
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    state.counters["bytes"] = double(QFile(csv).size());
}

} // namespace

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsvBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
