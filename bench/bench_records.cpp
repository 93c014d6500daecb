// The record window, each figure next to its baseline measured in the same process:
// - a step (Next, then Prior) on the Data page of an atlas of 100,000 records whose records at the
//   stepping place carry four 12-megapixel pictures, against the same step on the same atlas
//   without pictures;
// - opening the record window (creation, texts, eight criteria lists, first record painted)
//   against opening the main window (creation and first paint);
// - with bench_picturepage.cpp: a step on the Pollen page onto camera JPEGs.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_records (see bench/README.md).

#include "recordsfixture.h"

#include "engine/graphiccodec.h"
#include "records/tpollen.h"
#include "shell/tmain1.h"

#include <QApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace florasta;
using namespace florasta::bench;

namespace {

// A camera-sized picture (4000 x 3000) in the stored form: header and a 36 MB bitmap.
QByteArray bigPicture() {
    QImage photo(4000, 3000, QImage::Format_RGB888);
    QRandomGenerator random(7);
    for (int y = 0; y < photo.height(); ++y) {
        uchar *line = photo.scanLine(y);
        for (int x = 0; x < photo.width() * 3; ++x)
            line[x] = uchar((x / 7 + y / 5 + int(random.bounded(32))) & 0xff);
    }
    return engine::encodeBitmapGraphic(photo);
}

// With `pictures` the records of the band hold four 12-megapixel bitmaps each (1.1 GB in all);
// every other record, and every record of the plain atlas, holds none.
QString stepAtlas(bool pictures) {
    if (!pictures)
        return atlas(QStringLiteral("records-plain"), Records,
                     [](int) { return std::array<QByteArray, 4>(); });
    QByteArray picture;
    return atlas(QStringLiteral("records-pictures"), Records, [&](int record) {
        if (!inBand(record))
            return std::array<QByteArray, 4>();
        if (picture.isEmpty())
            picture = bigPicture();
        return std::array<QByteArray, 4>{picture, picture, picture, picture};
    });
}

// Next through the band and Prior back, one step per iteration, with the window shown on its
// Data page and every change painted.
void stepOnDataPage(benchmark::State &state, bool pictures) {
    Program program(stepAtlas(pictures));
    records::TPollen window(program.context);
    window.Assign_lang();
    window.show();
    jumpToBand(program);
    settle();
    BandWalk walk(window);
    for (auto _ : state) {
        walk.step();
        settle();
    }
}

void BM_DataPageStepPlain(benchmark::State &state) {
    stepOnDataPage(state, false);
}
BENCHMARK(BM_DataPageStepPlain)->Unit(benchmark::kMicrosecond);

void BM_DataPageStepPictures(benchmark::State &state) {
    stepOnDataPage(state, true);
}
BENCHMARK(BM_DataPageStepPictures)->Unit(benchmark::kMicrosecond);

// Opening a window as far as its first paint; the record window opens on the first record of
// the plain atlas, the table already open as it is after the first opening in a run.
template <typename Make> void measureOpening(benchmark::State &state, Make make) {
    for (auto _ : state) {
        std::unique_ptr<QWidget> window = make();
        window->show();
        settle();
        state.PauseTiming();
        window.reset();
        settle();
        state.ResumeTiming();
    }
}

void BM_OpenMainWindow(benchmark::State &state) {
    Program program(stepAtlas(false));
    measureOpening(state, [&] { return std::make_unique<shell::TMain1>(program.context); });
}
BENCHMARK(BM_OpenMainWindow)->Unit(benchmark::kMillisecond);

void BM_OpenRecordWindow(benchmark::State &state) {
    Program program(stepAtlas(false));
    measureOpening(state, [&] {
        auto window = std::make_unique<records::TPollen>(program.context);
        window->Assign_lang();
        return window;
    });
}
BENCHMARK(BM_OpenRecordWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir registry;
    qputenv("FLORASTA_REGISTRY_DIR", registry.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
