/*
 * Reads and writes honey samples and their grain counts through the caller's AtlasLink. The
 * constructor makes sure a file atlas has the tables before the other methods use them. A sample
 * is found by its id, a count row by sample, record and label together. Nothing is cached here:
 * samples and counts ask the atlas at each call.
 */
#include "samples.h"

#include "measureschema.h"

#include "engine/atlaslink.h"
#include "engine/engineerror.h"

namespace florasta::measure {

namespace {

using engine::SqlValue;

SqlValue text(const QString &value) {
    return SqlValue::fromText(value.toUtf8());
}

SqlValue integer(qint64 value) {
    return SqlValue::fromInteger(value);
}

// The order is that of ?1 to ?6 in both add and update; update then appends the id as ?7. A field
// put in the middle shifts the numbers in both statements.
QVector<SqlValue> sampleValues(const Sample &sample) {
    return {text(sample.name),  text(sample.taken), text(sample.apiary),
            text(sample.place), text(sample.notes), text(sample.objective)};
}

} // namespace

SampleStore::SampleStore(engine::AtlasLink &db)
    : m_db(db) {
    if (engine::Connection *file = m_db.file())
        ensureMeasureTables(*file);
}

qint64 SampleStore::add(const Sample &sample) {
    const auto id = m_db.firstValue(
        QStringLiteral("INSERT INTO \"Samples\" (\"name\", \"taken\", \"apiary\", \"place\", "
                       "\"notes\", \"objective\") VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                       "RETURNING \"id\""),
        sampleValues(sample));
    return id ? id->integer : -1;
}

void SampleStore::update(const Sample &sample) {
    QVector<SqlValue> values = sampleValues(sample);
    values.append(integer(sample.id));
    const qint64 changed = m_db.run(
        QStringLiteral("UPDATE \"Samples\" SET \"name\" = ?1, \"taken\" = ?2, \"apiary\" = ?3, "
                       "\"place\" = ?4, \"notes\" = ?5, \"objective\" = ?6 WHERE \"id\" = ?7"),
        values);
    if (changed != 1)
        throw engine::EngineError(QStringLiteral("Sample %1 no longer exists").arg(sample.id));
}

void SampleStore::remove(qint64 id) {
    // In an atlas file the trigger SampleCountsGone deletes the counts. The number of deleted rows
    // is not looked at, so an unknown id raises no error here, unlike in update.
    m_db.run(QStringLiteral("DELETE FROM \"Samples\" WHERE \"id\" = ?1"), {integer(id)});
}

QList<Sample> SampleStore::samples() {
    QList<Sample> found;
    m_db.each(QStringLiteral("SELECT \"id\", \"name\", \"taken\", \"apiary\", \"place\", "
                             "\"notes\", \"objective\" FROM \"Samples\" ORDER BY \"id\""),
              {}, [&](const engine::AtlasRow &row) {
                  // The values fill Sample in the order its fields are declared, so the SELECT
                  // list and the struct must keep the same order.
                  found.append({row.integer(0), row.string(1), row.string(2), row.string(3),
                                row.string(4), row.string(5), row.string(6)});
                  return true;
              });
    return found;
}

// Inserts the kind with its opening count or, when its sample, record and label are already
// stored, changes only the grains; name and position stay as first written. Positions start at 1
// and go on from the highest in the sample. A stored 3 with a delta of -5 would be -2 and is kept
// as 0.
qint64 SampleStore::addGrains(qint64 sample, const GrainKind &kind, int delta) {
    engine::AtlasLink::Transaction transaction(m_db);
    // The file's SampleCounts table has no foreign key, so without this check the insert would
    // create counts for a sample that is gone.
    if (!m_db.firstValue(QStringLiteral("SELECT 1 FROM \"Samples\" WHERE \"id\" = ?1"),
                         {integer(sample)}))
        throw engine::EngineError(QStringLiteral("Sample %1 no longer exists").arg(sample));
    // The new count comes back from the statement that makes it, so two counters of one sample
    // on a server each see the count their own grain made. CASE rather than a two-argument
    // max(), which one of the two dialects lacks.
    const auto grains = m_db.firstValue(
        QStringLiteral(
            "INSERT INTO \"SampleCounts\" AS c (\"sample\", \"record\", \"label\", \"name\", "
            "\"grains\", \"position\") VALUES (?1, ?2, ?3, ?4, CASE WHEN CAST(?5 AS bigint) < 0 "
            "THEN 0 "
            "ELSE CAST(?5 AS bigint) END, (SELECT coalesce(max(\"position\"), 0) + 1 FROM "
            "\"SampleCounts\" WHERE "
            "\"sample\" = ?1)) ON CONFLICT (\"sample\", \"record\", \"label\") DO UPDATE SET "
            "\"grains\" = CASE WHEN c.\"grains\" + CAST(?5 AS bigint) < 0 THEN 0 "
            "ELSE c.\"grains\" + CAST(?5 AS bigint) END "
            "RETURNING \"grains\""),
        {integer(sample), integer(kind.record), text(kind.label), text(kind.name), integer(delta)});
    transaction.commit();
    return grains ? grains->integer : 0;
}

void SampleStore::renameUnknown(qint64 sample, const QString &label, const QString &name) {
    const qint64 changed = m_db.run(
        QStringLiteral("UPDATE \"SampleCounts\" SET \"name\" = ?3 WHERE \"sample\" = ?1 AND "
                       "\"record\" = 0 AND \"label\" = ?2"),
        {integer(sample), text(label), text(name)});
    if (changed != 1)
        throw engine::EngineError(
            QStringLiteral("Sample %1 lists no unknown type %2").arg(sample).arg(label));
}

// Kinds with 0 grains are returned too, so one listed ahead of its first grain is there to be
// counted; spectrumOf leaves them out of its rows.
QList<GrainCount> SampleStore::counts(qint64 sample) {
    QList<GrainCount> found;
    m_db.each(QStringLiteral("SELECT \"record\", \"label\", \"name\", \"grains\" FROM "
                             "\"SampleCounts\" WHERE \"sample\" = ?1 ORDER BY \"position\""),
              {integer(sample)}, [&](const engine::AtlasRow &row) {
                  found.append({{row.integer(0), row.string(1), row.string(2)}, row.integer(3)});
                  return true;
              });
    return found;
}

} // namespace florasta::measure
