// The record window, each figure next to its baseline measured in the same process:
// - a step (Next, then Prior) on the Data page of an atlas of 100,000 records whose records at the
//   stepping place carry four 12-megapixel pictures, against the same step on the same atlas
//   without pictures;
// - opening the record window (creation, texts, eight criteria lists, first record painted)
//   against opening the main window (creation and first paint).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_records (see bench/README.md).

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "data/pollenschema.h"
#include "dbwidgets/dbnavigator.h"
#include "engine/graphiccodec.h"
#include "engine/session.h"
#include "engine/table.h"
#include "records/tpollen.h"
#include "shell/tmain1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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
    return engine::encodeBitmapGraphic(photo);
}

// The atlas directory; made once and kept. With `pictures` the records of the band hold four
// 12-megapixel pictures each (1.1 GB in all); every other record, and every record of the
// plain atlas, holds none.
QString atlas(bool pictures) {
    const QString dir = benchDir() + (pictures ? QStringLiteral("/records-pictures")
                                               : QStringLiteral("/records-plain"));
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
                             "?4, ?4, ?4, ?4, 'p1', 'f1', 'd1')",
                             -1, &insert, nullptr),
          db, "prepare");
    const QByteArray picture = pictures ? bigPicture() : QByteArray();
    for (int i = 1; i <= Records; ++i) {
        const QByteArray plant = QStringLiteral("Plant %1").arg(i, 6, 10, QChar(u'0')).toUtf8();
        const QByteArray latin = QStringLiteral("Planta %1").arg(i).toUtf8();
        const QByteArray local = QStringLiteral("Blomst %1").arg(i).toUtf8();
        sqlite3_bind_text(insert, 1, plant.constData(), int(plant.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, latin.constData(), int(latin.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, local.constData(), int(local.size()), SQLITE_TRANSIENT);
        if (pictures && i >= BandStart && i < BandStart + BandLength)
            sqlite3_bind_blob(insert, 4, picture.constData(), int(picture.size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(insert, 4);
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
