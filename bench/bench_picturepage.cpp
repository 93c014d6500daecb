// A step on the record window's Pollen page onto records whose four pictures are 12-megapixel
// camera JPEGs, until the page shows the decoded picture, against a scaled QImageReader decode of
// the same JPEG to the size the page shows; part of bench_records (see bench/README.md).

#include "recordsfixture.h"

#include "dbwidgets/dbimage.h"
#include "engine/graphiccodec.h"
#include "records/picturepage.h"
#include "records/tpollen.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTabBar>

#include <benchmark/benchmark.h>

#include <array>
#include <stdexcept>

using namespace florasta;
using namespace florasta::bench;

namespace {

// One of four camera photographs (4000 x 3000, 3 to 5 MB at quality 94): colour fields, leaves
// with sharp edges and sensor noise, so the JPEG decodes as slowly as a real one. Made once per
// benchmark folder.
QByteArray cameraJpeg(int variant) {
    const QString path = benchDir() + QStringLiteral("/camera-%1.jpg").arg(variant);
    if (!QFile::exists(path)) {
        QImage photo(4000, 3000, QImage::Format_RGB32);
        QRandomGenerator random(quint32(40 + variant));
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                const int noise = int(random.bounded(96)) - 48;
                line[x] = qRgb(qBound(0, 40 * variant + x / 30 + noise, 255),
                               qBound(0, 90 + y / 25 + noise, 255),
                               qBound(0, 30 + (x + y) / 50 + noise, 255));
            }
        }
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::darkGreen, 3));
        for (int i = 0; i < 600; ++i) {
            painter.setBrush(
                QColor::fromHsv(int(random.bounded(360)), 180, 60 + int(random.bounded(190))));
            painter.drawEllipse(QPointF(random.bounded(4000), random.bounded(3000)),
                                10 + random.bounded(250), 8 + random.bounded(120));
        }
        painter.end();
        QDir().mkpath(benchDir());
        if (!photo.save(path, "JPG", 94))
            throw std::runtime_error("cannot write the camera photograph");
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the camera photograph");
    return file.readAll();
}

// The records of the band hold four camera JPEGs each, stored as a loaded JPEG is: the engine's
// header and the file's own bytes.
QString cameraAtlas() {
    std::array<QByteArray, 4> stored;
    return atlas(QStringLiteral("records-camera"), Records, [&](int record) {
        if (!inBand(record))
            return std::array<QByteArray, 4>();
        if (stored[0].isEmpty()) {
            for (int i = 0; i < 4; ++i)
                stored[size_t(i)] = engine::wrapGraphic(cameraJpeg(i));
        }
        const int turn = record % 4; // each page sees each photograph in turn
        return std::array<QByteArray, 4>{stored[size_t(turn)], stored[size_t((turn + 1) % 4)],
                                         stored[size_t((turn + 2) % 4)],
                                         stored[size_t((turn + 3) % 4)]};
    });
}

// The record window on its Pollen page, fitted (range 1) or at 100 % (range 0).
struct PollenPage {
    explicit PollenPage(Program &program, bool fitted)
        : window(program.context) {
        window.Assign_lang();
        window.show();
        window.findChild<QTabBar *>(QStringLiteral("TabSet1"))->setCurrentIndex(3);
        image = window.findChild<dbwidgets::DBImage *>(QStringLiteral("DBImage3"));
        qobject_cast<records::PicturePage *>(image->parentWidget())->setStretched(fitted);
        QObject::connect(image, &dbwidgets::PictureView::pictureReady, [this] { shown = true; });
    }
    // Until the decoded picture has arrived and been painted.
    void waitShown() {
        while (!shown)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settle();
        shown = false;
    }
    // The picture's pixels that the page shows.
    QSize shownPixels() const {
        const QSize natural = image->pictureSize();
        return image->isFitted() ? natural * image->zoom() : natural;
    }
    records::TPollen window;
    dbwidgets::DBImage *image;
    bool shown = false;
};

// Next through the band and Prior back, one step per iteration, each until the page shows the
// decoded picture. Google Benchmark's CPU time is the GUI thread's own: the decoding runs on the
// thread pool.
void BM_PicturePageStep(benchmark::State &state) {
    Program program(cameraAtlas());
    PollenPage page(program, state.range(0) != 0);
    jumpToBand(program);
    page.waitShown();
    BandWalk walk(page.window);
    for (auto _ : state) {
        walk.step();
        page.waitShown();
    }
    const QSize pixels = page.shownPixels();
    state.SetLabel(
        QStringLiteral("%1 x %2 shown").arg(pixels.width()).arg(pixels.height()).toStdString());
}
BENCHMARK(BM_PicturePageStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: QImageReader decodes the band's JPEGs in turn from memory, scaled to what the
// page shows of them (found once with the page itself, untimed).
void BM_PicturePageDecodeBaseline(benchmark::State &state) {
    QSize pixels;
    {
        Program program(cameraAtlas());
        PollenPage page(program, state.range(0) != 0);
        jumpToBand(program);
        page.waitShown();
        pixels = page.shownPixels();
    }
    std::array<QByteArray, 4> jpegs;
    for (int i = 0; i < 4; ++i)
        jpegs[size_t(i)] = cameraJpeg(i);
    int turn = 0;
    for (auto _ : state) {
        QBuffer buffer(&jpegs[size_t(turn)]);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setScaledSize(pixels);
        const QImage decoded = reader.read();
        if (decoded.size() != pixels)
            state.SkipWithError("the decode failed");
        turn = (turn + 1) % 4;
    }
    state.SetLabel(
        QStringLiteral("%1 x %2").arg(pixels.width()).arg(pixels.height()).toStdString());
}
BENCHMARK(BM_PicturePageDecodeBaseline)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
