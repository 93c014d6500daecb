// The picture grid at 100,000 records, every one with a pollen picture and its kept thumbnail:
// GUI-thread time per frame while scrolling a full pass through the grid, next to a bare list
// view over a plain string list of the same size and icon size; opening the grid next to the
// same ordered read through raw SQLite; and what a full pass adds to the process's memory.
#include "atlasfixture.h"
#include "recordsfixture.h"

#include "engine/atlaslink.h"
#include "engine/connection.h"
#include "engine/graphiccodec.h"
#include "engine/statement.h"
#include "engine/thumbnails.h"
#include "grid/gridrecords.h"
#include "grid/lazythumbnails.h"
#include "grid/picturegridmodel.h"
#include "grid/tpicturegrid.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <ctime>

using namespace florasta;

namespace {

constexpr int PictureCount = 32;

// A micrograph as a camera at the microscope saves it, small: 160 x 120 JPEG, about 3 KB.
QByteArray micrograph(int seed) {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 11 % 360, 60, 235));
    QPainter painter(&image);
    painter.setBrush(QColor::fromHsv(seed * 37 % 360, 160, 180));
    for (int i = 0; i < 6; ++i)
        painter.drawEllipse((seed * 13 + i * 41) % 140, (seed * 7 + i * 23) % 100, 24, 22);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return engine::wrapGraphic(jpeg);
}

const QList<QByteArray> &micrographs() {
    static const QList<QByteArray> pictures = [] {
        QList<QByteArray> made;
        for (int i = 0; i < PictureCount; ++i)
            made.append(micrograph(i));
        return made;
    }();
    return pictures;
}

// Made once and kept: the pollen picture of every record, and the thumbnails the posts would
// have stored with them.
QString gridAtlas() {
    static const QString dir = [] {
        const QString made = bench::atlas(
            QStringLiteral("grid-atlas-%1").arg(bench::Records), bench::Records, [](int record) {
                return std::array<QByteArray, 4>{
                    {{}, {}, micrographs()[record % PictureCount], {}}};
            });
        const auto db = engine::Connection::openFile(made + QStringLiteral("/Floratab.db"));
        engine::Thumbnails thumbnails(*db);
        if (!thumbnails.hasTable()) {
            QList<QByteArray> jpegs;
            for (const QByteArray &picture : micrographs())
                jpegs.append(engine::makeThumbnail(picture));
            engine::Connection::Transaction transaction(*db);
            for (int record = 1; record <= bench::Records; ++record)
                thumbnails.store(record, QStringLiteral("PollenPic"),
                                 micrographs()[record % PictureCount],
                                 jpegs[record % PictureCount]);
            transaction.commit();
        }
        return made;
    }();
    return dir;
}

// One wheel notch at a time from the top to the bottom of the list.
class Pass {
public:
    explicit Pass(QListView &view)
        : m_view(view)
        , m_bar(*view.verticalScrollBar()) {
        m_bar.setValue(0);
        m_notch = 3 * m_bar.singleStep();
    }
    int frames() const { return (m_bar.maximum() + m_notch - 1) / m_notch; }
    // Moves one notch on (back to the top after the end) and paints the frame.
    void frame() {
        const int next = m_bar.value() >= m_bar.maximum() ? 0 : m_bar.value() + m_notch;
        m_bar.setValue(next);
        m_view.viewport()->repaint();
    }
    // The frame after the next, as it will look: every thumbnail it shows has arrived.
    void prepareNext(grid::LazyThumbnails &thumbnails) {
        const int here = m_bar.value();
        m_bar.setValue(here >= m_bar.maximum() ? 0 : here + m_notch);
        m_view.viewport()->repaint();
        thumbnails.waitForDone();
        bench::settle();
        m_bar.setValue(here);
        m_view.viewport()->repaint();
    }

private:
    QListView &m_view;
    QScrollBar &m_bar;
    int m_notch = 1;
};

struct Grid {
    Grid()
        : program(gridAtlas()) {
        program.module->openFlorasta();
        model = grid::PictureGridModel::openAtlas(program.module->Florasta().tableFilePath(),
                                                  grid::TPictureGrid::Side,
                                                  grid::TPictureGrid::CacheBytes);
        model->showAll();
        raw = model.get();
        window = std::make_unique<grid::TPictureGrid>(program.context, std::move(model));
        window->Assign_lang();
        window->show();
        bench::settle();
        view = window->findChild<QListView *>(QStringLiteral("PictureGridView"));
    }
    bench::Program program;
    std::unique_ptr<grid::PictureGridModel> model;
    grid::PictureGridModel *raw = nullptr;
    std::unique_ptr<grid::TPictureGrid> window;
    QListView *view = nullptr;
};

// The GUI thread's own work, which the load of other programs on the machine leaves alone.
qint64 threadNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The slowest frame of a pass, in GUI-thread time.
class Slowest {
public:
    void start() { m_start = threadNs(); }
    void stop() { m_slowest = std::max(m_slowest, threadNs() - m_start); }
    void report(benchmark::State &state) const {
        state.counters["slowest_frame_ms"] = double(m_slowest) / 1e6;
    }

private:
    qint64 m_start = 0;
    qint64 m_slowest = 0;
};

// A full pass with the thumbnails cached for every frame: each frame's thumbnails are read
// (outside the timing) before the frame is scrolled to, as they are once a user has been there.
void BM_GridScrollCached(benchmark::State &state) {
    Grid grid;
    Pass pass(*grid.view);
    Slowest slowest;
    for (auto _ : state) {
        state.PauseTiming();
        pass.prepareNext(grid.raw->thumbnails());
        state.ResumeTiming();
        slowest.start();
        pass.frame();
        slowest.stop();
    }
    slowest.report(state);
    state.counters["cache_MB"] = double(grid.raw->thumbnails().heldBytes()) / 1e6;
}

// A full pass at wheel speed with the thumbnails read beside it, as they come: every frame's
// GUI-thread work, thumbnails arriving from the reader included. What the process grew by over
// the pass is `rss_growth_MB`; over its last three quarters, once the caches have filled,
// `rss_growth_late_MB`.
void BM_GridScrollArriving(benchmark::State &state) {
    Grid grid;
    Pass pass(*grid.view);
    const long before = bench::residentBytes();
    long quarter = 0;
    qint64 frame = 0;
    Slowest slowest;
    for (auto _ : state) {
        slowest.start();
        bench::settle();
        pass.frame();
        slowest.stop();
        if (++frame == state.max_iterations / 4)
            quarter = bench::residentBytes();
    }
    slowest.report(state);
    grid.raw->thumbnails().waitForDone();
    const long after = bench::residentBytes();
    state.counters["rss_growth_MB"] = double(after - before) / 1e6;
    state.counters["rss_growth_late_MB"] = double(after - quarter) / 1e6;
    state.counters["cache_MB"] = double(grid.raw->thumbnails().heldBytes()) / 1e6;
    state.counters["name_pages_held"] = double(grid.raw->namePagesHeld());
}

// The yardstick: a bare list view in icon mode over a plain string list of the same names, the
// same size, grid and icon size, scrolled the same way.
void BM_GridScrollBaseline(benchmark::State &state) {
    Grid grid; // for the same window size and grid
    QStringList names;
    names.reserve(bench::Records);
    for (int i = 1; i <= bench::Records; ++i)
        names.append(QStringLiteral("Plant %1").arg(i, 6, 10, QChar(u'0')));
    QStringListModel model(names);
    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setMovement(QListView::Static);
    view.setResizeMode(QListView::Adjust);
    view.setUniformItemSizes(true);
    view.setGridSize(grid.view->gridSize());
    view.setIconSize(grid.view->iconSize());
    view.setModel(&model);
    view.resize(grid.view->size());
    grid.window->hide();
    view.show();
    bench::settle();
    Pass pass(view);
    Slowest slowest;
    for (auto _ : state) {
        slowest.start();
        pass.frame();
        slowest.stop();
    }
    slowest.report(state);
}

// The window opening on every plant: the record numbers read, the view laid out and painted.
void BM_GridWindowOpen(benchmark::State &state) {
    bench::Program program(gridAtlas());
    program.module->openFlorasta();
    const QString file = program.module->Florasta().tableFilePath();
    for (auto _ : state) {
        auto model = grid::PictureGridModel::openAtlas(file, grid::TPictureGrid::Side,
                                                       grid::TPictureGrid::CacheBytes);
        model->showAll();
        grid::TPictureGrid window(program.context, std::move(model));
        window.Assign_lang();
        window.show();
        bench::settle();
    }
}

// The yardstick: the bare view over the names already in a string list, shown in the same size.
void BM_GridWindowOpenBaseline(benchmark::State &state) {
    QStringList names;
    for (int i = 1; i <= bench::Records; ++i)
        names.append(QStringLiteral("Plant %1").arg(i, 6, 10, QChar(u'0')));
    for (auto _ : state) {
        QStringListModel model(names);
        QListView view;
        view.setViewMode(QListView::IconMode);
        view.setMovement(QListView::Static);
        view.setUniformItemSizes(true);
        view.setGridSize(QSize(140, 160));
        view.setIconSize(QSize(grid::TPictureGrid::Side, grid::TPictureGrid::Side));
        view.setModel(&model);
        view.resize(800, 580);
        view.show();
        bench::settle();
    }
}

// Opening: every record number in name order, from the index.
void BM_GridOpen(benchmark::State &state) {
    const auto db = engine::AtlasLink::openFile(gridAtlas() + QStringLiteral("/Floratab.db"),
                                                engine::AtlasLink::Access::ReadOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(grid::recordsByName(*db, QStringLiteral("plant")));
}

void BM_GridOpenBaseline(benchmark::State &state) {
    sqlite3 *db = nullptr;
    const QByteArray file = (gridAtlas() + QStringLiteral("/Floratab.db")).toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr))
        qFatal("cannot open the atlas");
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT Lbr FROM Floratab ORDER BY plant, Lbr", -1, &stmt, nullptr);
    for (auto _ : state) {
        std::vector<qint64> records;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            records.push_back(sqlite3_column_int64(stmt, 0));
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(records);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// How many frames a full pass takes in the window's default size.
int passFrames() {
    static const int frames = [] {
        Grid grid;
        return Pass(*grid.view).frames();
    }();
    return frames;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gridAtlas();
    const int frames = passFrames();
    benchmark::RegisterBenchmark("BM_GridScrollCached", BM_GridScrollCached)
        ->Iterations(frames)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_GridScrollArriving", BM_GridScrollArriving)
        ->Iterations(frames)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_GridScrollBaseline", BM_GridScrollBaseline)
        ->Iterations(frames)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_GridWindowOpen", BM_GridWindowOpen)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GridWindowOpenBaseline", BM_GridWindowOpenBaseline)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GridOpen", BM_GridOpen)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GridOpenBaseline", BM_GridOpenBaseline)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
