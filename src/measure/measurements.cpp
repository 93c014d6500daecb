#include "measurements.h"

#include "measureschema.h"
#include "sqlreal.h"

#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/statement.h"

#include <cmath>

namespace florasta::measure {

MeasurementStore::MeasurementStore(engine::Connection &db)
    : m_db(db) {
    ensureMeasureTables(m_db);
}

qint64 MeasurementStore::add(const Measurement &m) {
    for (const double value : {m.polar, m.equatorial, m.micrometresPerPixel}) {
        if (!(value > 0) || !std::isfinite(value))
            throw engine::EngineError(QStringLiteral("A measurement needs both axes and a scale"));
    }
    engine::Statement insert(
        m_db, QStringLiteral("INSERT INTO Measurements (record, page, objective, scale, polar, "
                             "equatorial, taken) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    insert.bindInt64(1, m.record);
    insert.bind(2, engine::SqlValue::fromText(m.page.toUtf8()));
    insert.bind(3, engine::SqlValue::fromText(m.objective.toUtf8()));
    insert.bind(4, sqlReal(m.micrometresPerPixel));
    insert.bind(5, sqlReal(m.polar));
    insert.bind(6, sqlReal(m.equatorial));
    const QDateTime taken = m.taken.isValid() ? m.taken : QDateTime::currentDateTime();
    insert.bind(7, engine::SqlValue::fromText(taken.toString(Qt::ISODate).toUtf8()));
    insert.step();
    return m_db.lastInsertRowid();
}

QList<Measurement> MeasurementStore::forRecord(qint64 record) {
    engine::Statement query(
        m_db, QStringLiteral("SELECT id, record, page, objective, scale, polar, equatorial, taken "
                             "FROM Measurements WHERE record = ?1 ORDER BY taken, id"));
    query.bindInt64(1, record);
    QList<Measurement> found;
    while (query.step()) {
        Measurement m;
        m.id = query.int64(0);
        m.record = query.int64(1);
        m.page = QString::fromUtf8(query.value(2).bytes);
        m.objective = QString::fromUtf8(query.value(3).bytes);
        m.micrometresPerPixel = realOf(query.value(4));
        m.polar = realOf(query.value(5));
        m.equatorial = realOf(query.value(6));
        m.taken = QDateTime::fromString(QString::fromUtf8(query.value(7).bytes), Qt::ISODate);
        found.append(m);
    }
    return found;
}

void MeasurementStore::remove(qint64 id) {
    engine::Statement erase(m_db, QStringLiteral("DELETE FROM Measurements WHERE id = ?1"));
    erase.bindInt64(1, id);
    erase.step();
}

AxisSummary summarize(const QList<double> &values) {
    AxisSummary summary;
    summary.n = int(values.size());
    if (values.isEmpty())
        return summary;
    double sum = 0;
    for (const double v : values)
        sum += v;
    summary.mean = sum / summary.n;
    if (summary.n > 1) {
        double squares = 0;
        for (const double v : values)
            squares += (v - summary.mean) * (v - summary.mean);
        summary.deviation = std::sqrt(squares / (summary.n - 1));
    }
    return summary;
}

} // namespace florasta::measure
