// The import of an old atlas (a 10,000-record table with 400 pictures of 640 x 480) beside its
// yardstick: reading every record and every blob of the same files with the same reader and
// doing nothing else, in the same process and run; and beside a second one, copying the files'
// bytes into a new file made durable, the writing any import has to do. Each starts cold, as a
// user's import of an old atlas does: the old files are dropped from the page cache before
// every run. The warm variants, the files already in memory, are reported beside them.

#include "legacy/blobfile.h"
#include "legacy/fieldvalues.h"
#include "legacy/legacyimport.h"
#include "legacy/paradoxtable.h"

#include "engine/graphiccodec.h"
#include "paradoxfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

using namespace florasta;
using namespace florasta::testing;

namespace {

constexpr int Records = 10'000;
constexpr int PictureEvery = Records / 400;

QTemporaryDir &scratch() {
    static QTemporaryDir dir;
    return dir;
}

// A photograph-like 24-bit bitmap of 640 x 480 (900 KB), as the old graphic fields held them.
QByteArray photo(int seed) {
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 3 + seed * 40) % 256, (y * 2 + x / 5) % 256, (x ^ y ^ seed) % 256);
    }
    return engine::encodeBitmapGraphic(image);
}

QString blobFile() {
    return scratch().filePath(QStringLiteral("old/Floratab.mb"));
}

// The old table, written once per run.
const QString &oldTable() {
    static const QString path = [] {
        const QString table = scratch().filePath(QStringLiteral("old/Floratab.db"));
        QDir().mkpath(scratch().filePath(QStringLiteral("old")));
        const QList<ParadoxColumn> fields = oldPollenFields();
        const auto at = [&](const char *name) { return fieldIndex(fields, name); };
        QList<QByteArray> photos;
        for (int i = 0; i < 8; ++i)
            photos << photo(i);
        QList<ParadoxRow> rows;
        rows.reserve(Records);
        for (int i = 1; i <= Records; ++i) {
            ParadoxRow row = emptyRow(fields);
            const QByteArray n = QByteArray::number(i);
            row[at("Lbr")] = i;
            row[at("plant")] = "Plant " + n;
            row[at("Botname")] = "Trifolium pratense " + n;
            row[at("Finname")] = "R\xC3\xB8"
                                 "dkl\xC3\xB8ver " +
                                 n;
            row[at("Psize")] = QByteArray("25-50 \xC2\xB5m");
            row[at("Pollenplant")] = i % 2 == 0;
            row[at("Nectarplant")] = i % 3 == 0;
            for (const char *name : {"shape", "apertures", "type", "surface", "exine", "structure"})
                row[at(name)] = QByteArray("medium, round, three pores");
            row[at("colour")] = QByteArray("Brown");
            row[at("comments")] = QByteArray("Flowers from May to September; bees visit it in the "
                                             "morning. Pollen loads brown to dark brown. ") +
                                  n;
            if (i % PictureEvery == 0)
                row[at("PlantPic")] = photos[(i / PictureEvery) % photos.size()];
            rows << row;
        }
        if (!writeParadoxTable(table, fields, rows))
            qFatal("cannot write the old table");
        return table;
    }();
    return path;
}

enum class Start { Cold, Warm };

// Takes a file's pages out of the page cache, so that the next read comes from the disk as a
// first open after a restart does. Pages not yet written cannot be dropped: synced first.
void dropFromCache(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        qFatal("cannot open %s", qPrintable(path));
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Outside the timing: the old files cold, or read once so that they are all in memory.
void startRun(benchmark::State &state, Start start) {
    state.PauseTiming();
    for (const QString &path : {oldTable(), blobFile()}) {
        if (start == Start::Cold) {
            dropFromCache(path);
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            while (!file.read(1 << 20).isEmpty()) {
            }
        }
    }
    state.ResumeTiming();
}

void BM_ImportLegacy(benchmark::State &state, Start start) {
    const QString &table = oldTable();
    int run = 0;
    legacy::LegacyImportResult result;
    for (auto _ : state) {
        const QString target = scratch().filePath(QStringLiteral("new%1").arg(run++));
        startRun(state, start);
        result = legacy::importLegacyAtlas(table, target);
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["records"] = result.records;
    state.counters["pictures"] = result.pictures;
}

// Every record and every blob read by the import's own reader, nothing converted or written.
void BM_ReadLegacyBaseline(benchmark::State &state, Start start) {
    const QString &table = oldTable();
    qint64 bytes = 0;
    for (auto _ : state) {
        startRun(state, start);
        bytes = 0;
        const legacy::ParadoxTable old(table);
        legacy::BlobFile blobs(blobFile());
        auto records = old.records();
        QByteArrayView record;
        while (records.next(record)) {
            for (const legacy::ParadoxField &field : old.fields()) {
                const QByteArrayView value = record.sliced(field.offset, field.size);
                if (field.type == quint8(legacy::ParadoxType::Memo) ||
                    field.type == quint8(legacy::ParadoxType::Graphic))
                    bytes += blobs.read(legacy::BlobPointer::of(value)).size();
                else
                    bytes += legacy::alphaValue(value).size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}

// The least any import must do besides reading: the same bytes written into a new file beside
// the target and made durable before the file takes its name, as the import does with its atlas.
void BM_CopyLegacyBaseline(benchmark::State &state, Start start) {
    const QString &table = oldTable();
    int run = 0;
    for (auto _ : state) {
        const QString target = scratch().filePath(QStringLiteral("copy%1").arg(run++));
        startRun(state, start);
        QDir().mkpath(target);
        QFile out(QDir(target).filePath(QStringLiteral("copy")));
        out.open(QIODevice::WriteOnly);
        for (const QString &name : {table, blobFile()}) {
            QFile in(name);
            in.open(QIODevice::ReadOnly);
            while (!in.atEnd())
                out.write(in.read(1 << 20));
        }
        out.flush();
        ::fsync(out.handle());
        out.close();
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
}

} // namespace

// Cold first, as the target sets them side by side.
BENCHMARK_CAPTURE(BM_ImportLegacy, cold, Start::Cold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadLegacyBaseline, cold, Start::Cold)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_CopyLegacyBaseline, cold, Start::Cold)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportLegacy, warm, Start::Warm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadLegacyBaseline, warm, Start::Warm)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_CopyLegacyBaseline, warm, Start::Warm)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
