#include "samples.h"

#include "measureschema.h"

#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/statement.h"

namespace florasta::measure {

namespace {

engine::SqlValue text(const QString &value) {
    return engine::SqlValue::fromText(value.toUtf8());
}

QString textAt(const engine::Statement &statement, int column) {
    return QString::fromUtf8(statement.value(column).bytes);
}

void bindSample(engine::Statement &statement, const Sample &sample) {
    statement.bind(1, text(sample.name));
    statement.bind(2, text(sample.taken));
    statement.bind(3, text(sample.apiary));
    statement.bind(4, text(sample.place));
    statement.bind(5, text(sample.notes));
    statement.bind(6, text(sample.objective));
}

} // namespace

SampleStore::SampleStore(engine::Connection &db)
    : m_db(db) {
    ensureMeasureTables(m_db);
}

qint64 SampleStore::add(const Sample &sample) {
    engine::Statement insert(m_db,
                             QStringLiteral("INSERT INTO Samples (name, taken, apiary, place, "
                                            "notes, objective) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    bindSample(insert, sample);
    insert.step();
    return m_db.lastInsertRowid();
}

void SampleStore::update(const Sample &sample) {
    engine::Statement change(
        m_db, QStringLiteral("UPDATE Samples SET name = ?1, taken = ?2, apiary = ?3, place = ?4, "
                             "notes = ?5, objective = ?6 WHERE id = ?7"));
    bindSample(change, sample);
    change.bindInt64(7, sample.id);
    change.step();
    if (m_db.changes() != 1)
        throw engine::EngineError(QStringLiteral("Sample %1 no longer exists").arg(sample.id));
}

void SampleStore::remove(qint64 id) {
    engine::Statement erase(m_db, QStringLiteral("DELETE FROM Samples WHERE id = ?1"));
    erase.bindInt64(1, id);
    erase.step();
}

QList<Sample> SampleStore::samples() {
    engine::Statement query(m_db, QStringLiteral("SELECT id, name, taken, apiary, place, notes, "
                                                 "objective FROM Samples ORDER BY id"));
    QList<Sample> found;
    while (query.step()) {
        found.append({query.int64(0), textAt(query, 1), textAt(query, 2), textAt(query, 3),
                      textAt(query, 4), textAt(query, 5), textAt(query, 6)});
    }
    return found;
}

qint64 SampleStore::addGrains(qint64 sample, const GrainKind &kind, int delta) {
    engine::Connection::Transaction transaction(m_db);
    engine::Statement exists(m_db, QStringLiteral("SELECT 1 FROM Samples WHERE id = ?1"));
    exists.bindInt64(1, sample);
    if (!exists.step())
        throw engine::EngineError(QStringLiteral("Sample %1 no longer exists").arg(sample));
    engine::Statement upsert(
        m_db, QStringLiteral("INSERT INTO SampleCounts (sample, record, label, name, grains, "
                             "position) VALUES (?1, ?2, ?3, ?4, max(0, ?5), (SELECT "
                             "coalesce(max(position), 0) + 1 FROM SampleCounts WHERE sample = ?1)) "
                             "ON CONFLICT (sample, record, label) "
                             "DO UPDATE SET grains = max(0, grains + ?5)"));
    upsert.bindInt64(1, sample);
    upsert.bindInt64(2, kind.record);
    upsert.bind(3, text(kind.label));
    upsert.bind(4, text(kind.name));
    upsert.bindInt64(5, delta);
    upsert.step();
    engine::Statement now(m_db, QStringLiteral("SELECT grains FROM SampleCounts WHERE sample = ?1 "
                                               "AND record = ?2 AND label = ?3"));
    now.bindInt64(1, sample);
    now.bindInt64(2, kind.record);
    now.bind(3, text(kind.label));
    const qint64 grains = now.step() ? now.int64(0) : 0;
    transaction.commit();
    return grains;
}

QList<GrainCount> SampleStore::counts(qint64 sample) {
    engine::Statement query(m_db,
                            QStringLiteral("SELECT record, label, name, grains FROM SampleCounts "
                                           "WHERE sample = ?1 ORDER BY position"));
    query.bindInt64(1, sample);
    QList<GrainCount> found;
    while (query.step())
        found.append({{query.int64(0), textAt(query, 1), textAt(query, 2)}, query.int64(3)});
    return found;
}

} // namespace florasta::measure
