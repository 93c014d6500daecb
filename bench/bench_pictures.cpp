// Loading a 12-megapixel JPEG into a picture page and posting it, next to the least work that
// can do the same: read the file, make its thumbnail with a scaled decode, and write both with
// raw SQLite statements. And the size of an atlas of camera JPEGs beside the JPEGs' own sizes.
// Run: build/bench/bench_pictures (see bench/README.md).

#include "atlasfixture.h"

#include "data/pollenschema.h"
#include "dbwidgets/dbimage.h"
#include "engine/connection.h"
#include "engine/graphiccodec.h"
#include "engine/session.h"
#include "engine/table.h"
#include "records/picturepage.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the benchmark photograph");
    return file.readAll();
}

// The thumbnail the plain way: a scaled QImageReader decode and a JPEG encode.
QByteArray plainThumbnail(const QByteArray &jpeg) {
    QBuffer in;
    in.setData(jpeg);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in, "jpeg");
    reader.setScaledSize(reader.size().scaled(256, 256, Qt::KeepAspectRatio));
    const QImage small = reader.read();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "JPEG", 85);
    return out;
}

// Raw writes of a picture value into record 1 and of its thumbnail beside it, in one transaction,
// with the durability the engine gives every post.
struct RawWriter {
    explicit RawWriter(const QString &file) {
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA; CREATE TABLE IF NOT "
                     "EXISTS RawThumbs (record INTEGER, field TEXT, jpeg BLOB, PRIMARY KEY "
                     "(record, field)) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "UPDATE Floratab SET PollenPic = ?1 WHERE Lbr = 1", -1, &update,
                           nullptr);
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO RawThumbs VALUES (1, 'PollenPic', ?1)", -1,
                           &thumb, nullptr);
    }
    ~RawWriter() {
        sqlite3_finalize(update);
        sqlite3_finalize(thumb);
        sqlite3_close(db);
    }
    void write(const QByteArray &value, const QByteArray &thumbnail) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_blob(update, 1, value.constData(), int(value.size()), SQLITE_STATIC);
        sqlite3_bind_blob(thumb, 1, thumbnail.constData(), int(thumbnail.size()), SQLITE_STATIC);
        if (sqlite3_step(update) != SQLITE_DONE || sqlite3_step(thumb) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(update);
        sqlite3_reset(thumb);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3 *db = nullptr;
    sqlite3_stmt *update = nullptr;
    sqlite3_stmt *thumb = nullptr;
};

void BM_LoadBaseline(benchmark::State &state) {
    const QString photo = photoPath();
    ScratchAtlas atlas;
    RawWriter writer(atlas.file());
    for (auto _ : state) {
        const QByteArray jpeg = readFile(photo);
        writer.write(engine::wrapGraphic(jpeg), plainThumbnail(jpeg));
    }
}

// What the load button does once the file is chosen, and the post that stores it.
void BM_PageLoadAndPost(benchmark::State &state) {
    const QString photo = photoPath();
    ScratchAtlas atlas;
    ShownPage shown(atlas.dir.path());
    for (auto _ : state) {
        shown.page.loadFile(photo);
        shown.table.post();
    }
}

// Camera JPEGs, `count` of them, each of its own bytes: the photograph scaled to `side` pixels
// wide with a mark of its own, at quality 90.
QList<QByteArray> cameraJpegs(int count, int side) {
    const QImage photo = decode(photoPath()).scaledToWidth(side, Qt::SmoothTransformation);
    QList<QByteArray> jpegs;
    for (int i = 0; i < count; ++i) {
        QImage marked = photo;
        QPainter painter(&marked);
        painter.fillRect(i % 50 * 8, i / 50 * 8, 8, 8, QColor::fromHsv(i * 7 % 360, 255, 255));
        painter.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        marked.save(&buffer, "JPEG", 90);
        jpegs << jpeg;
    }
    return jpegs;
}

// An atlas of `records` records with four camera JPEGs each, loaded on the picture pages and
// posted: the file's size beside the JPEGs' sizes added up (the counter "ratio").
void BM_AtlasOfCameraJpegsSize(benchmark::State &state) {
    const int records = int(state.range(0));
    const QList<QByteArray> jpegs = cameraJpegs(records * 4, 1600);
    QTemporaryDir dir;
    QList<QString> files;
    qint64 added = 0;
    for (int i = 0; i < jpegs.size(); ++i) {
        files << dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        QFile file(files.last());
        file.open(QIODevice::WriteOnly);
        file.write(jpegs[i]);
        added += jpegs[i].size();
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir atlasDir;
        {
            const auto db = engine::Connection::openFile(
                atlasDir.filePath(QStringLiteral("Floratab.db")), engine::Connection::Mode::Create);
            for (const QString &statement : data::pollenTableDdl())
                db->exec(statement);
        }
        state.ResumeTiming();
        engine::Table table(session());
        table.setDatabaseName(atlasDir.path());
        table.setTableName(QStringLiteral("Floratab.db"));
        table.open();
        records::PicturePage pages[] = {records::PicturePage(records::PictureKind::Plant),
                                        records::PicturePage(records::PictureKind::Flower),
                                        records::PicturePage(records::PictureKind::Pollen),
                                        records::PicturePage(records::PictureKind::Drawing)};
        for (auto &page : pages)
            page.setTable(&table);
        for (int r = 0; r < records; ++r) {
            table.insert();
            table.fieldByName(QStringLiteral("plant"))
                ->setAsString(QStringLiteral("Plant %1").arg(r));
            for (int p = 0; p < 4; ++p)
                pages[p].loadFile(files[r * 4 + p]);
            table.post();
        }
        table.close();
        session().dropConnections();
        const qint64 size = QFileInfo(atlasDir.filePath(QStringLiteral("Floratab.db"))).size();
        state.counters["atlas_MB"] = double(size) / 1e6;
        state.counters["jpegs_MB"] = double(added) / 1e6;
        state.counters["ratio"] = double(size) / double(added);
    }
}

} // namespace

BENCHMARK(BM_LoadBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageLoadAndPost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AtlasOfCameraJpegsSize)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
