// The record window, each figure next to its baseline measured in the same process:
// - a step (Next, then Prior) on the Data page of an atlas of 100,000 records whose records at the
//   stepping place carry four 12-megapixel pictures, against the same step on the same atlas
//   without pictures;
// - opening the record window (creation, texts, eight criteria lists, first record painted)
//   against opening the main window (creation and first paint);
// - a step on the Pollen page onto records whose four pictures are 12-megapixel JPEGs, until the
//   page shows the decoded picture, against a scaled QImageReader decode of the same JPEG to the
//   size the page shows.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_records (see bench/README.md).

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "data/pollenschema.h"
#include "dbwidgets/dbimage.h"
#include "dbwidgets/dbnavigator.h"
#include "engine/graphiccodec.h"
#include "engine/session.h"
#include "engine/table.h"
#include "records/picturepage.h"
#include "records/tpollen.h"
#include "shell/tmain1.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace florasta;

namespace {

constexpr int Records = 100000;
constexpr int BandStart = 50001; // the records stepped over
constexpr int BandLength = 8;

void check(int rc, sqlite3 *db, const char *what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

QString benchDir() {
    QString base = qEnvironmentVariable("FLORASTA_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/florasta-bench");
    return base;
}

// A camera-sized picture (4000 x 3000) in the stored form: header and a 36 MB bitmap.
QByteArray bigPicture() {
    QImage photo(4000, 3000, QImage::Format_RGB888);
    QRandomGenerator random(7);
    for (int y = 0; y < photo.height(); ++y) {
        uchar *line = photo.scanLine(y);
        for (int x = 0; x < photo.width() * 3; ++x)
            line[x] = uchar((x / 7 + y / 5 + int(random.bounded(32))) & 0xff);
    }
    return engine::encodeGraphic(photo);
}

// The stored values of a record's four pictures; empty ones store no picture.
using RecordPictures = std::function<std::array<QByteArray, 4>(int record)>;

// An atlas directory of `records` records, `pictures` giving each record's four pictures; made
// once under `name` and kept.
QString atlas(const QString &name, int records, const RecordPictures &pictures) {
    const QString dir = benchDir() + QLatin1Char('/') + name;
    const QString file = dir + QStringLiteral("/Floratab.db");
    if (QFile::exists(file))
        return dir;
    QDir().mkpath(dir);
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    sqlite3 *db = nullptr;
    check(sqlite3_open(partial.toUtf8().constData(), &db), db, "open");
    for (const QString &ddl : data::pollenTableDdl())
        check(sqlite3_exec(db, ddl.toUtf8().constData(), nullptr, nullptr, nullptr), db, "ddl");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Floratab (plant, Botname, Finname, Psize, shape, colour, "
                             "comments, PlantPic, FlowerPic, PollenPic, Pollendraw, Ppict, FPict, "
                             "Dpict) VALUES (?1, ?2, ?3, 'Medium          30 -   50 µm', "
                             "'Oval, elongated', 'Brown', 'Visited by bees in spring.', "
                             "?4, ?5, ?6, ?7, 'p1', 'f1', 'd1')",
                             -1, &insert, nullptr),
          db, "prepare");
    for (int i = 1; i <= records; ++i) {
        const QByteArray plant = QStringLiteral("Plant %1").arg(i, 6, 10, QChar(u'0')).toUtf8();
        const QByteArray latin = QStringLiteral("Planta %1").arg(i).toUtf8();
        const QByteArray local = QStringLiteral("Blomst %1").arg(i).toUtf8();
        sqlite3_bind_text(insert, 1, plant.constData(), int(plant.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, latin.constData(), int(latin.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, local.constData(), int(local.size()), SQLITE_TRANSIENT);
        const std::array<QByteArray, 4> values = pictures(i);
        for (int column = 0; column < 4; ++column) {
            const QByteArray &value = values[size_t(column)];
            if (value.isEmpty())
                sqlite3_bind_null(insert, 4 + column);
            else
                sqlite3_bind_blob(insert, 4 + column, value.constData(), int(value.size()),
                                  SQLITE_TRANSIENT);
        }
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    if (!QFile::rename(partial, file))
        throw std::runtime_error("cannot keep the atlas");
    return dir;
}

bool inBand(int record) {
    return record >= BandStart && record < BandStart + BandLength;
}

// With `pictures` the records of the band hold four 12-megapixel bitmaps each (1.1 GB in all);
// every other record, and every record of the plain atlas, holds none.
QString atlas(bool pictures) {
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
                stored[size_t(i)] = engine::wrapBitmapFile(cameraJpeg(i));
        }
        const int turn = record % 4; // each page sees each photograph in turn
        return std::array<QByteArray, 4>{stored[size_t(turn)], stored[size_t((turn + 1) % 4)],
                                         stored[size_t((turn + 2) % 4)],
                                         stored[size_t((turn + 3) % 4)]};
    });
}

// A program context over one atlas, as the program start builds it.
struct Program {
    explicit Program(const QString &dataDir)
        : session(config.filePath(QStringLiteral("idapi32.cfg")))
        , context(session) {
        session.setConfigMode(engine::Session::SessionOnly);
        session.addStandardAlias(QLatin1String(data::TDataModule1::AliasName), dataDir);
        module = std::make_unique<data::TDataModule1>(session);
        context.setDataModule(module.get());
        context.values().programDir = QStringLiteral(FLORASTA_RUNTIME_DIR "/");
        context.values().countryCode = QStringLiteral("44");
        context.values().systemCountryCode = QStringLiteral("44");
        context.values().plantField = QStringLiteral("Plant");
    }
    QTemporaryDir config;
    engine::Session session;
    app::ProgramContext context;
    std::unique_ptr<data::TDataModule1> module;
};

void settle() {
    QApplication::processEvents(QEventLoop::AllEvents);
}

// Next through the band and Prior back, one step per iteration, with the window shown on its
// Data page and every change painted.
void stepOnDataPage(benchmark::State &state, bool pictures) {
    Program program(atlas(pictures));
    records::TPollen window(program.context);
    window.Assign_lang();
    window.show();
    engine::Table &table = program.module->Florasta();
    auto *navigator = window.findChild<dbwidgets::DBNavigator *>(QStringLiteral("DBNavigator"));
    // Jump to the band without stepping there one record at a time.
    table.setIndexName(QStringLiteral("Plante"));
    table.findKey(QStringLiteral("Plant %1").arg(BandStart, 6, 10, QChar(u'0')));
    settle();
    int position = 0;
    bool forward = true;
    for (auto _ : state) {
        if (forward && position == BandLength - 1)
            forward = false;
        else if (!forward && position == 0)
            forward = true;
        navigator->click(forward ? dbwidgets::DBNavigator::Next : dbwidgets::DBNavigator::Prior);
        position += forward ? 1 : -1;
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
    engine::Table &table = program.module->Florasta();
    auto *navigator =
        page.window.findChild<dbwidgets::DBNavigator *>(QStringLiteral("DBNavigator"));
    table.setIndexName(QStringLiteral("Plante"));
    table.findKey(QStringLiteral("Plant %1").arg(BandStart, 6, 10, QChar(u'0')));
    page.waitShown();
    int position = 0;
    bool forward = true;
    for (auto _ : state) {
        if (forward && position == BandLength - 1)
            forward = false;
        else if (!forward && position == 0)
            forward = true;
        navigator->click(forward ? dbwidgets::DBNavigator::Next : dbwidgets::DBNavigator::Prior);
        position += forward ? 1 : -1;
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
        program.module->Florasta().setIndexName(QStringLiteral("Plante"));
        program.module->Florasta().findKey(
            QStringLiteral("Plant %1").arg(BandStart, 6, 10, QChar(u'0')));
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
    Program program(atlas(false));
    measureOpening(state, [&] { return std::make_unique<shell::TMain1>(program.context); });
}
BENCHMARK(BM_OpenMainWindow)->Unit(benchmark::kMillisecond);

void BM_OpenRecordWindow(benchmark::State &state) {
    Program program(atlas(false));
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
