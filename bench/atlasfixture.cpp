#include "atlasfixture.h"

#include "data/pollenschema.h"
#include "engine/graphiccodec.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <stdexcept>
#include <unistd.h>

namespace florasta::bench {

namespace {

const char *const Colours[] = {"White to grey", "Brown", "Red or pink",  "Orange",
                               "Yellow",        "Green", "Blue to black"};

QByteArray smallBitmap(int seed) {
    QImage image(12, 12, QImage::Format_RGB888);
    image.fill(QColor::fromHsv(seed % 360, 120, 230));
    return engine::encodeGraphic(image);
}

void check(int rc, sqlite3 *db, const char *what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void generate(const QString &file, int records) {
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    sqlite3 *db = nullptr;
    check(sqlite3_open(partial.toUtf8().constData(), &db), db, "open");
    for (const QString &ddl : data::pollenTableDdl())
        check(sqlite3_exec(db, ddl.toUtf8().constData(), nullptr, nullptr, nullptr), db, "ddl");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Floratab (plant, Botname, Finname, Pollenplant, "
                             "Nectarplant, colour, comments, PlantPic, FlowerPic, PollenPic, "
                             "Pollendraw) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &insert, nullptr),
          db, "prepare");
    QRandomGenerator random(4711);
    QList<QByteArray> pictures;
    for (int i = 0; i < 16; ++i)
        pictures.append(smallBitmap(i * 23));
    for (int i = 0; i < records; ++i) {
        // Names repeat now and then, as real atlases hold several entries for a plant.
        const int n = int(random.bounded(records));
        const QByteArray plant = QStringLiteral("Plant %1").arg(n, 6, 10, QChar(u'0')).toUtf8();
        const QByteArray latin = QStringLiteral("Planta %1-æ").arg(n * 7 % records).toUtf8();
        const QByteArray local = QStringLiteral("Blomst %1 ø").arg(n * 13 % records).toUtf8();
        const QByteArray colour = Colours[random.bounded(7)];
        const QByteArray comments = "Visited by bees in spring; a good source.";
        sqlite3_bind_text(insert, 1, plant.constData(), int(plant.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, latin.constData(), int(latin.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, local.constData(), int(local.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, i % 2);
        sqlite3_bind_int(insert, 5, i % 3 == 0);
        sqlite3_bind_text(insert, 6, colour.constData(), int(colour.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, comments.constData(), int(comments.size()), SQLITE_TRANSIENT);
        for (int p = 0; p < 4; ++p) {
            const QByteArray &picture = pictures[(i + p) % pictures.size()];
            sqlite3_bind_blob(insert, 8 + p, picture.constData(), int(picture.size()),
                              SQLITE_STATIC);
        }
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    if (!QFile::rename(partial, file))
        throw std::runtime_error("cannot move the generated atlas into place");
}

} // namespace

QString atlasDirectory(int records) {
    QString base = qEnvironmentVariable("FLORASTA_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/florasta-bench");
    const QString dir = QStringLiteral("%1/atlas-%2").arg(base).arg(records);
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/Floratab.db");
    if (!QFile::exists(file))
        generate(file, records);
    return dir;
}

QStringList atlasKeys(int records, const char *column) {
    const QString file = atlasDirectory(records) + QStringLiteral("/Floratab.db");
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *select = nullptr;
    const QByteArray sql = QByteArray("SELECT ") + column + " FROM Floratab";
    sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
    QStringList keys;
    while (sqlite3_step(select) == SQLITE_ROW)
        keys.append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 0))));
    sqlite3_finalize(select);
    sqlite3_close(db);
    QRandomGenerator random(17);
    for (qsizetype i = keys.size() - 1; i > 0; --i)
        keys.swapItemsAt(i, qsizetype(random.bounded(quint32(i + 1))));
    return keys;
}

long residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace florasta::bench
