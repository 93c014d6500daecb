/*
 * Makes the SQLite atlas the benchmarks read and offers what they need beside it: shuffled search
 * keys, a column list and a memory reading. atlasDirectory generates the file when it is absent,
 * and atlasFile and atlasKeys go through it, so the first of these calls for a record count can
 * take long. Names, colours and key order come from fixed seeds, so runs with the same count can
 * be compared.
 */
#include "atlasfixture.h"

#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/graphiccodec.h"
#include "engine/statement.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <unistd.h>

namespace florasta::bench {

namespace {

using engine::SqlValue;

const char *const Colours[] = {"White to grey", "Brown", "Red or pink",  "Orange",
                               "Yellow",        "Green", "Blue to black"};

// A 24-bit bitmap of 190 x 180 pixels: 102,654 bytes stored, as a scanned slide would be.
QByteArray picture(int seed) {
    QImage image(190, 180, QImage::Format_RGB888);
    image.fill(QColor::fromHsv(seed % 360, 120, 230));
    QPainter painter(&image);
    painter.setPen(Qt::darkGreen);
    for (int i = 0; i < 40; ++i)
        painter.drawEllipse((seed * 7 + i * 13) % 190, (seed * 3 + i * 29) % 180, 12, 9);
    painter.end();
    return engine::encodeBitmapGraphic(image);
}

// Everything is written to a .part file and renamed at the end, so an interrupted run leaves no
// half-filled atlas under the name atlasDirectory looks for. The inner block closes the connection
// before the rename.
void generate(const QString &file, int records) {
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    {
        const auto db = engine::Connection::openFile(partial, engine::Connection::Mode::Create);
        engine::Connection::Transaction transaction(*db);
        for (const QString &ddl : data::pollenTableDdl())
            db->exec(ddl);
        engine::Statement insert(
            *db, QStringLiteral("INSERT INTO Floratab (plant, Botname, Finname, Pollenplant, "
                                "Nectarplant, colour, comments, PlantPic, FlowerPic, PollenPic, "
                                "Pollendraw) VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        QRandomGenerator random(4711);
        QList<QByteArray> pictures;
        for (int i = 0; i < 16; ++i)
            pictures.append(picture(i * 23));
        for (int i = 0; i < records; ++i) {
            engine::Statement::Use use(insert);
            // Names repeat now and then, as real atlases hold several entries for a plant.
            const int n = int(random.bounded(records));
            const auto text = [](const QString &s) { return SqlValue::fromText(s.toUtf8()); };
            // With 1,000 records, n = 123 gives Plant 000123, Planta 861-æ and Blomst 599 ø; the
            // same n again gives the same three names.
            insert.bind(1, text(QStringLiteral("Plant %1").arg(n, 6, 10, QChar(u'0'))));
            insert.bind(2, text(QStringLiteral("Planta %1-æ").arg(n * 7 % records)));
            insert.bind(3, text(QStringLiteral("Blomst %1 ø").arg(n * 13 % records)));
            insert.bindInt64(4, i % 2);
            insert.bindInt64(5, i % 3 == 0);
            // One colour in seven is Brown, so the brown search finds about 14,300 of 100,000
            // records.
            insert.bind(6, SqlValue::fromText(Colours[random.bounded(7)]));
            insert.bind(7, SqlValue::fromText("Visited by bees in spring; a good source."));
            // Index 50 takes pictures 2, 3, 4 and 5 of the sixteen (50 % 16 = 2) for parameters 8
            // to 11.
            if (i % 100 == 50) {
                for (int p = 0; p < 4; ++p)
                    insert.bind(8 + p, SqlValue::fromBlob(pictures[(i + p) % pictures.size()]));
            }
            insert.step();
        }
        transaction.commit();
    }
    if (!QFile::rename(partial, file))
        qFatal("cannot move the generated atlas into place");
}

} // namespace

QString atlasDirectory(int records) {
    QString base = qEnvironmentVariable("FLORASTA_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/florasta-bench");
    const QString dir = QStringLiteral("%1/pictured-atlas-%2").arg(base).arg(records);
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/Floratab.db");
    // Only the file's existence is checked, so a change to generate shows up only once the kept
    // atlas is deleted.
    if (!QFile::exists(file))
        generate(file, records);
    return dir;
}

QString atlasFile(int records) {
    return atlasDirectory(records) + QStringLiteral("/Floratab.db");
}

QStringList atlasKeys(int records, const char *column) {
    const auto db =
        engine::Connection::openFile(atlasFile(records), engine::Connection::Mode::ReadOnly);
    engine::Statement select(*db,
                             QStringLiteral("SELECT %1 FROM Floratab").arg(QLatin1String(column)));
    QStringList keys;
    while (select.step())
        keys.append(QString::fromUtf8(select.value(0).bytes));
    QRandomGenerator random(17);
    // A Fisher-Yates shuffle: bounded excludes its argument, so i + 1 lets an entry stay in place.
    // With no keys the loop does not run.
    for (qsizetype i = keys.size() - 1; i > 0; --i)
        keys.swapItemsAt(i, qsizetype(random.bounded(quint32(i + 1))));
    return keys;
}

QString recordColumns() {
    QStringList columns;
    for (const data::PollenColumn &column : data::pollenColumns()) {
        if (column.kind != data::ColumnKind::Graphic)
            columns.append(QLatin1String(column.name));
    }
    return columns.join(QStringLiteral(", "));
}

long residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm counts resident pages: 250 pages of 4,096 bytes give 1,024,000.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace florasta::bench
