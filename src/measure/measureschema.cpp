/*
 * Creates the measuring tables, index and triggers in an SQLite atlas file and checks their state.
 * ensureMeasureTables asks hasMeasureTables and the stored user_version whether work is left, and
 * only then runs the statements from measureDdl. checkMeasureTables just reads: it returns its
 * findings as text and repairs nothing. Both tests of presence compare sqlite_schema with
 * schemaNames, so that list and the statements in measureDdl have to change together.
 */
#include "measureschema.h"

#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/statement.h"

#include <QStringList>

#include <algorithm>

namespace florasta::measure {

namespace {

// Tables first, then what refers to them; every statement may run on an atlas that already
// holds part of the step.
QStringList measureDdl() {
    // The trigger on the pollen table needs that table to exist already, or its CREATE fails. IF
    // NOT EXISTS goes by the name alone: a table already there keeps its columns, so a column
    // added to these texts does not reach an atlas made earlier.
    const QString pollen = QLatin1String(data::PollenTableName);
    const QString record = QLatin1String(data::RecordNumberColumn);
    return {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS Measurements (id INTEGER PRIMARY KEY, "
            "record INTEGER NOT NULL, page TEXT NOT NULL, objective TEXT NOT NULL, "
            "scale REAL NOT NULL CHECK (scale > 0), polar REAL NOT NULL CHECK (polar > 0), "
            "equatorial REAL NOT NULL CHECK (equatorial > 0), taken TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS MeasurementsByRecord ON Measurements(record)"),
        // A deleted record takes its measurements with it, whichever program deletes it.
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS FloratabMeasurementsGone AFTER DELETE ON "
                       "\"%1\" BEGIN DELETE FROM Measurements WHERE record = old.\"%2\"; END")
            .arg(pollen, record),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Samples (id INTEGER PRIMARY KEY, "
                       "name TEXT NOT NULL, taken TEXT NOT NULL DEFAULT '', "
                       "apiary TEXT NOT NULL DEFAULT '', place TEXT NOT NULL DEFAULT '', "
                       "notes TEXT NOT NULL DEFAULT '', objective TEXT NOT NULL DEFAULT '')"),
        // One row per kind of grain counted in a sample: a plant of the atlas by its record
        // number, or a type not in the atlas ("unknown type A") by its label with record 0. The
        // name is kept as it was when counting began, so a sample's report outlives the record;
        // the position keeps the order the kinds were added in, which the counting keys follow.
        QStringLiteral("CREATE TABLE IF NOT EXISTS SampleCounts (sample INTEGER NOT NULL, "
                       "record INTEGER NOT NULL, label TEXT NOT NULL, name TEXT NOT NULL, "
                       "grains INTEGER NOT NULL CHECK (grains >= 0), "
                       "position INTEGER NOT NULL, "
                       "PRIMARY KEY (sample, record, label)) WITHOUT ROWID"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS SampleCountsGone AFTER DELETE ON Samples "
                       "BEGIN DELETE FROM SampleCounts WHERE sample = old.id; END"),
    };
}

// A name listed here but not created would keep hasMeasureTables false, so ensureMeasureTables
// would run its statements at each call; one created but not listed would go unnoticed when
// absent.
const QStringList &schemaNames() {
    static const QStringList names{QStringLiteral("Measurements"),
                                   QStringLiteral("MeasurementsByRecord"),
                                   QStringLiteral("FloratabMeasurementsGone"),
                                   QStringLiteral("Samples"),
                                   QStringLiteral("SampleCounts"),
                                   QStringLiteral("SampleCountsGone")};
    return names;
}

int userVersion(engine::Connection &db) {
    engine::Statement statement(db, QStringLiteral("PRAGMA user_version"));
    statement.step();
    return int(statement.int64(0));
}

} // namespace

bool hasMeasureTables(engine::Connection &db) {
    // Tables, indexes and triggers are all rows of sqlite_schema, so one count covers them. The
    // names are constants of this code and are joined straight into the SQL text.
    engine::Statement statement(
        db, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name IN ('%1')")
                .arg(schemaNames().join(QStringLiteral("', '"))));
    statement.step();
    return statement.int64(0) == schemaNames().size();
}

QStringList checkMeasureTables(engine::Connection &db) {
    QStringList problems;
    QStringList present;
    {
        engine::Statement names(db, QStringLiteral("SELECT name FROM sqlite_schema"));
        while (names.step())
            present << QString::fromUtf8(names.value(0).bytes);
    }
    QStringList missing;
    for (const QString &name : schemaNames()) {
        if (!present.contains(name, Qt::CaseInsensitive))
            missing << name;
    }
    // With every name missing the step was never applied, which is no problem; with only some
    // missing, the gaps are reported together in one line.
    if (missing.size() == schemaNames().size())
        return problems;
    if (!missing.isEmpty())
        problems << QStringLiteral("measurement tables: missing %1").arg(missing.join(u", "));
    const auto count = [&](const QString &sql) {
        engine::Statement statement(db, sql);
        return statement.step() ? statement.int64(0) : 0;
    };
    // A query on a table that does not exist would fail, so the orphans are counted only when the
    // table is there.
    if (present.contains(QLatin1String("Measurements"), Qt::CaseInsensitive)) {
        const qint64 orphans =
            count(QStringLiteral("SELECT count(*) FROM Measurements WHERE record NOT IN "
                                 "(SELECT \"%1\" FROM \"%2\")")
                      .arg(QLatin1String(data::RecordNumberColumn),
                           QLatin1String(data::PollenTableName)));
        if (orphans > 0)
            problems
                << QStringLiteral("Measurements: %1 of records that no longer exist").arg(orphans);
    }
    if (present.contains(QLatin1String("SampleCounts"), Qt::CaseInsensitive) &&
        present.contains(QLatin1String("Samples"), Qt::CaseInsensitive)) {
        const qint64 orphans = count(QStringLiteral(
            "SELECT count(*) FROM SampleCounts WHERE sample NOT IN (SELECT id FROM Samples)"));
        if (orphans > 0)
            problems << QStringLiteral("SampleCounts: %1 counts of samples that no longer exist")
                            .arg(orphans);
    }
    return problems;
}

void ensureMeasureTables(engine::Connection &db) {
    if (hasMeasureTables(db) && userVersion(db) >= MeasureSchemaVersion)
        return;
    engine::Connection::Transaction transaction(db);
    for (const QString &statement : measureDdl())
        db.exec(statement);
    db.exec(QStringLiteral("PRAGMA user_version = %1")
                .arg(std::max(userVersion(db), MeasureSchemaVersion)));
    transaction.commit();
}

} // namespace florasta::measure
