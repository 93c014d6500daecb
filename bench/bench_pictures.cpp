// Loading a 12-megapixel JPEG into a picture page and posting it, next to the least work that
// can do the same: decode the file, encode the bitmap value, one raw SQLite write of it.
// Run: build/bench/bench_pictures (see bench/README.md).

#include "atlasfixture.h"

#include "dbwidgets/dbimage.h"
#include "engine/graphiccodec.h"
#include "engine/session.h"
#include "engine/table.h"
#include "records/picturepage.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

using namespace florasta;

namespace {

// A camera-sized photograph: soft colour fields, sharp leaves and sensor noise, so the JPEG is
// nearly as large and as slow to decode as a real one (2.5 MB at quality 92), made once per
// benchmark folder.
QString photoPath() {
    QString base = qEnvironmentVariable("FLORASTA_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/florasta-bench");
    QDir().mkpath(base);
    const QString path = base + QStringLiteral("/photo-4000x3000.jpg");
    if (QFile::exists(path))
        return path;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(12);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int noise = int(random.bounded(48)) - 24;
            line[x] =
                qRgb(qBound(0, 60 + x / 40 + noise, 255), qBound(0, 120 + y / 30 + noise, 255),
                     qBound(0, 40 + (x + y) / 60 + noise, 255));
        }
    }
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(
            QColor::fromHsv(int(random.bounded(120)), 200, 80 + int(random.bounded(170))));
        painter.setPen(QPen(Qt::darkGreen, 3));
        painter.drawEllipse(QPointF(random.bounded(4000), random.bounded(3000)),
                            20 + random.bounded(300), 10 + random.bounded(120));
    }
    painter.end();
    if (!photo.save(path + QStringLiteral(".part"), "JPEG", 92) ||
        !QFile::rename(path + QStringLiteral(".part"), path))
        throw std::runtime_error("cannot write the benchmark photograph");
    return path;
}

// A copy of the 1,000-record atlas in a folder of its own, so the 36 MB pictures written here
// never reach the atlas the other benchmarks read.
struct ScratchAtlas {
    ScratchAtlas() {
        if (!QFile::copy(bench::atlasDirectory(1000) + QStringLiteral("/Floratab.db"), file()))
            throw std::runtime_error("cannot copy the atlas");
    }
    QString file() const { return dir.filePath(QStringLiteral("Floratab.db")); }
    QTemporaryDir dir;
};

engine::Session &session() {
    static engine::Session instance(QDir::tempPath() + QStringLiteral("/florasta-bench.cfg"));
    return instance;
}

// The pollen page of the record window, shown, over the scratch atlas's first record.
struct ShownPage {
    explicit ShownPage(const QString &directory)
        : table(session())
        , page(records::PictureKind::Pollen) {
        table.setDatabaseName(directory);
        table.setTableName(QStringLiteral("Floratab.db"));
        table.open();
        page.setTable(&table);
        page.resize(615, 400);
        page.show();
        QApplication::processEvents();
    }
    engine::Table table;
    records::PicturePage page;
};

QImage decode(const QString &path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("cannot decode the benchmark photograph");
    return image;
}

// The stored value through Qt's own BMP writer and the header added after: the way the engine
// encoded pictures before it wrote the bitmap itself.
QByteArray qtBitmapValue(const QImage &image) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        throw std::runtime_error("Qt cannot write the bitmap");
    return engine::wrapBitmapFile(file);
}

// One raw write of a picture value into record 1, with the durability the engine gives every
// post (rollback journal, synchronous=FULL).
struct RawWriter {
    explicit RawWriter(const QString &file) {
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr);
        sqlite3_prepare_v2(db, "UPDATE Floratab SET PollenPic = ?1 WHERE Lbr = 1", -1, &update,
                           nullptr);
    }
    ~RawWriter() {
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    void write(const QByteArray &value) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_blob(update, 1, value.constData(), int(value.size()), SQLITE_STATIC);
        if (sqlite3_step(update) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(update);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3 *db = nullptr;
    sqlite3_stmt *update = nullptr;
};

// The baseline with Qt's own bitmap writer.
void BM_LoadBaselineQtBitmap(benchmark::State &state) {
    const QString photo = photoPath();
    ScratchAtlas atlas;
    RawWriter writer(atlas.file());
    for (auto _ : state)
        writer.write(qtBitmapValue(decode(photo)));
}

// The stricter baseline: the same, with the engine's one-pass bitmap encoding the page uses.
void BM_LoadBaselineOnePass(benchmark::State &state) {
    const QString photo = photoPath();
    ScratchAtlas atlas;
    RawWriter writer(atlas.file());
    for (auto _ : state)
        writer.write(engine::encodeGraphic(decode(photo)));
}

// What the load button does once the file is chosen: read, store in the field, post.
void BM_PageLoadAndPost(benchmark::State &state) {
    const QString photo = photoPath();
    ScratchAtlas atlas;
    ShownPage shown(atlas.dir.path());
    for (auto _ : state)
        shown.page.loadFile(photo);
}

// The same, then the page painted: the image reads the posted picture back and draws it.
void BM_PageLoadPostAndPaint(benchmark::State &state) {
    const QString photo = photoPath();
    ScratchAtlas atlas;
    ShownPage shown(atlas.dir.path());
    for (auto _ : state) {
        shown.page.loadFile(photo);
        shown.page.image()->repaint();
    }
}

void BM_EncodeQtBitmap(benchmark::State &state) {
    const QImage image = decode(photoPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(qtBitmapValue(image));
}

void BM_EncodeOnePass(benchmark::State &state) {
    const QImage image = decode(photoPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::encodeGraphic(image));
}

} // namespace

BENCHMARK(BM_EncodeQtBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeOnePass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadBaselineQtBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadBaselineOnePass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageLoadAndPost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageLoadPostAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
