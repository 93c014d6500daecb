// A 100-plant printed atlas to PDF, pictures as users take them (camera-size JPEGs), beside its
// yardstick: QPdfWriter painting the same pictures, already scaled to their printed size, one
// page per plant and nothing else, in the same process and run.

#include "atlasdb.h"
#include "data/characteristics.h"
#include "engine/connection.h"
#include "engine/graphiccodec.h"
#include "engine/statement.h"
#include "lang/languagetable.h"
#include "print/atlasdocument.h"
#include "print/atlasreader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>

#include <sys/resource.h>

using namespace florasta;

namespace {

constexpr int Plants = 100;
constexpr QSize Camera(4000, 3000); // a 12-megapixel camera
constexpr QSize Microscope(1600, 1200);

// A photograph's worth of detail: soft shapes and grain, so it compresses as photographs do
// (about 2 MB at quality 90), not as a flat colour would.
QByteArray photo(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 90, 240));
    sky.setColorAt(1, QColor::fromHsv((seed * 37 + 90) % 360, 160, 120));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 300; ++i) {
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), 150, 200, 120));
        painter.setPen(Qt::NoPen);
        const int r = int(random.bounded(size.width() / 10)) + 10;
        painter.drawEllipse(
            QPoint(int(random.bounded(size.width())), int(random.bounded(size.height()))), r,
            r * 2 / 3);
    }
    painter.end();
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(17)) - 8;
            const QRgb p = line[x];
            line[x] =
                qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                     std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return engine::wrapGraphic(bytes);
}

struct Pool {
    QList<QByteArray> cameras;     // plant and flower photographs
    QList<QByteArray> microscopes; // pollen photographs
};

const Pool &pool() {
    static const Pool made = [] {
        Pool p;
        for (int i = 0; i < 6; ++i)
            p.cameras << photo(i % 2 ? Camera.transposed() : Camera, i + 1);
        for (int i = 0; i < 3; ++i)
            p.microscopes << photo(Microscope, 100 + i);
        return p;
    }();
    return made;
}

// Each plant has its plant and flower photographs and a pollen photograph; every other one a
// drawing too. Made once under $FLORASTA_BENCH_DIR and kept.
QString atlasFile() {
    const QString base =
        qEnvironmentVariable("FLORASTA_BENCH_DIR", QDir::tempPath() + "/florasta-bench");
    const QString dir = base + QStringLiteral("/print-atlas-%1").arg(Plants);
    const QString file = dir + QStringLiteral("/Floratab.db");
    if (QFile::exists(file))
        return file;
    QDir(dir).removeRecursively();
    const QString partial = dir + QStringLiteral(".part");
    QDir(partial).removeRecursively();
    tools::createAtlas(partial);
    {
        const auto db = engine::Connection::openFile(partial + QStringLiteral("/Floratab.db"),
                                                     engine::Connection::Mode::ReadWrite);
        engine::Connection::Transaction transaction(*db);
        engine::Statement insert(
            *db, QStringLiteral("INSERT INTO Floratab (plant, Botname, Finname, Pollenplant, "
                                "Nectarplant, Psize, shape, colour, comments, PlantPic, "
                                "FlowerPic, PollenPic, Pollendraw) "
                                "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        const Pool &p = pool();
        for (int i = 0; i < Plants; ++i) {
            const engine::Statement::Use use(insert);
            const auto text = [](const QString &s) {
                return engine::SqlValue::fromText(s.toUtf8());
            };
            insert.bind(1, text(QStringLiteral("Plant %1").arg(Plants - i, 3, 10, QChar(u'0'))));
            insert.bind(2, text(QStringLiteral("Planta botanica %1").arg(i)));
            insert.bind(3, text(QStringLiteral("Blomst %1 ø").arg(i)));
            insert.bind(4, engine::SqlValue::fromInteger(1));
            insert.bind(5, engine::SqlValue::fromInteger(i % 2));
            insert.bind(6, text(QStringLiteral("Medium          30 -   50 µm")));
            insert.bind(7, text(QStringLiteral("Oval, elongated")));
            insert.bind(8, text(QStringLiteral("Yellow")));
            insert.bind(9, text(QStringLiteral("Flowers in early summer; bees visit it for "
                                               "pollen in the morning. ")
                                    .repeated(1 + i % 6)));
            insert.bind(10, engine::SqlValue::fromBlob(p.cameras[i % 6]));
            insert.bind(11, engine::SqlValue::fromBlob(p.cameras[(i + 3) % 6]));
            insert.bind(12, engine::SqlValue::fromBlob(p.microscopes[i % 3]));
            insert.bind(13, i % 2 ? engine::SqlValue::fromBlob(p.microscopes[(i + 1) % 3])
                                  : engine::SqlValue::null());
            insert.step();
        }
        transaction.commit();
    }
    QDir().rename(partial, dir);
    return file;
}

QString outputFile() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("atlas.pdf"));
}

void setUp(QPdfWriter &writer) {
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

// The process's peak resident memory since the last reset, in bytes; the reset makes each
// benchmark's peak its own.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

double currentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

print::SheetTexts englishTexts() {
    const lang::LanguageTable table = lang::LanguageTable::builtin();
    return print::SheetTexts::fromRows([&table](int row) { return table.row(row); });
}

// CPU time of every thread of the process, in seconds: the pictures decode on worker threads.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_PrintAtlas(benchmark::State &state) {
    const QString atlas = atlasFile();
    const int plants = int(state.range(0));
    const print::SheetTexts texts = englishTexts();
    std::atomic<int> widest{0};
    std::atomic<qint64> decodes{0};
    print::AtlasOptions options;
    options.title = QStringLiteral("Pollen atlas");
    options.date = QStringLiteral("17 December 2026");
    options.decode = [&](const QByteArray &stored, const QSize &max) {
        QImage image = engine::decodeGraphic(stored, max);
        widest = std::max(widest.load(), std::max(image.width(), image.height()));
        ++decodes;
        return image;
    };
    const double before = currentMB();
    resetPeak();
    print::AtlasResult result;
    const double cpu = processCpuSeconds();
    for (auto _ : state) {
        QPdfWriter writer(outputFile());
        setUp(writer);
        print::AtlasReader reader(atlas);
        result =
            print::printAtlas(writer, reader, reader.allRecords().mid(0, plants), texts, options);
    }
    state.counters["process_cpu_s"] = processCpuSeconds() - cpu;
    state.counters["pages"] = result.pages;
    state.counters["pdf_MB"] = double(QFile(outputFile()).size()) / 1e6;
    state.counters["peak_growth_MB"] = peakMB() - before;
    state.counters["peak_MB"] = peakMB();
    state.counters["widest_decode_px"] = widest.load();
    state.counters["camera_px"] = Camera.width();
}

// The yardstick: the same number of pages, each with the plant's pictures already decoded at
// their printed size and drawn into the same 2 x 2 grid; copied per page so the PDF holds each
// as often as the atlas does.
void BM_PrintAtlasBaseline(benchmark::State &state) {
    atlasFile();
    const int plants = int(state.range(0));
    const Pool &p = pool();
    const QSize cell(1040, 780); // a grid cell of the full-page sheet at 300 dpi
    const auto scaled = [&](const QByteArray &stored) {
        return engine::decodeGraphic(stored, cell);
    };
    QList<QImage> cameras, microscopes;
    for (const QByteArray &stored : p.cameras)
        cameras << scaled(stored);
    for (const QByteArray &stored : p.microscopes)
        microscopes << scaled(stored);
    const double before = currentMB();
    resetPeak();
    const double cpu = processCpuSeconds();
    for (auto _ : state) {
        QPdfWriter writer(outputFile());
        setUp(writer);
        QPainter painter(&writer);
        const qreal w = writer.width(), h = writer.height();
        const QSizeF cellSize((w - 0.02 * w) / 2, h * 0.2);
        for (int i = 0; i < plants + 2; ++i) {
            if (i > 0)
                writer.newPage();
            if (i < 2)
                continue; // the title and contents pages hold no picture
            const int n = i - 2;
            QList<QImage> pictures = {cameras[n % 6], cameras[(n + 3) % 6], microscopes[n % 3]};
            if (n % 2)
                pictures << microscopes[(n + 1) % 3];
            for (int k = 0; k < pictures.size(); ++k) {
                const QImage image = pictures[k].copy();
                const QRectF target(QPointF((k % 2) * (cellSize.width() + 0.02 * w),
                                            h * 0.45 + (k / 2) * (cellSize.height() + 0.01 * h)),
                                    QSizeF(image.size()).scaled(cellSize, Qt::KeepAspectRatio));
                painter.drawImage(target, image);
            }
        }
    }
    state.counters["process_cpu_s"] = processCpuSeconds() - cpu;
    state.counters["pdf_MB"] = double(QFile(outputFile()).size()) / 1e6;
    state.counters["peak_growth_MB"] = peakMB() - before;
    state.counters["peak_MB"] = peakMB();
}

} // namespace

// 25 plants beside 100: the peak memory must not grow with the atlas.
BENCHMARK(BM_PrintAtlas)
    ->Arg(25)
    ->Arg(Plants)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_PrintAtlasBaseline)
    ->Arg(25)
    ->Arg(Plants)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

int main(int argc, char **argv) {
    // Fonts and the PDF writer need a GUI application, not a window.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
