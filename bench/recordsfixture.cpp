/*
 * Builds atlas files on disk once, opens a program context over one of them and steps a record
 * window through a short band of records. The order is atlas, Program, jumpToBand, then BandWalk,
 * whose counter starts at zero and so expects the table to stand on the band's first record.
 * Failures while an atlas is built are thrown as exceptions.
 */
#include "recordsfixture.h"

#include "data/pollenschema.h"
#include "dbwidgets/dbnavigator.h"
#include "engine/table.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace florasta::bench {

namespace {

void check(int rc, sqlite3 *db, const char *what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

} // namespace

QString benchDir() {
    QString base = qEnvironmentVariable("FLORASTA_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/florasta-bench");
    return base;
}

// A finished file is returned as it is, whatever `records` and `pictures` now say, so different
// contents need another `name`. The build goes to a ".part" file that is renamed only after the
// commit and close, so an interrupted build is not taken for a finished atlas.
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
    // One transaction around all inserts spares a commit for each record.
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
        // Padding to six digits makes text order match number order: record 50001 is "Plant
        // 050001". jumpToBand formats its key the same way, so change both together.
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
        // The statement must be reset before the next round can bind new values.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    if (!QFile::rename(partial, file))
        throw std::runtime_error("cannot keep the atlas");
    return dir;
}

// The upper end is exclusive: 50001 to 50008 are in the band, 50009 is not.
bool inBand(int record) {
    return record >= BandStart && record < BandStart + BandLength;
}

// The session's configuration path lies in the temporary `config` directory, so `config` must stay
// declared before `session`. Members are destroyed in reverse order, the module before the session
// it was built on.
Program::Program(const QString &dataDir)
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

void settle() {
    QApplication::processEvents(QEventLoop::AllEvents);
}

void jumpToBand(Program &program) {
    engine::Table &table = program.module->Florasta();
    table.setIndexName(QStringLiteral("Plante"));
    table.findKey(QStringLiteral("Plant %1").arg(BandStart, 6, 10, QChar(u'0')));
}

BandWalk::BandWalk(QWidget &window)
    : m_navigator(window.findChild<dbwidgets::DBNavigator *>(QStringLiteral("DBNavigator"))) {}

// The turn is decided before the click, so the walk stays within positions 0 to 7: seven Next
// clicks reach 7, the eighth call flips to Prior and lands on 6, and fourteen calls return to the
// start.
void BandWalk::step() {
    if (m_forward && m_position == BandLength - 1)
        m_forward = false;
    else if (!m_forward && m_position == 0)
        m_forward = true;
    m_navigator->click(m_forward ? dbwidgets::DBNavigator::Next : dbwidgets::DBNavigator::Prior);
    m_position += m_forward ? 1 : -1;
}

} // namespace florasta::bench
