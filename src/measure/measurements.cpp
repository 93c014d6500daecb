/*
 * Keeps grain measurements as rows of one table, reached through the caller's AtlasLink, and
 * reduces lists of axis values to statistics. The constructor prepares the tables of a file atlas,
 * so add, forRecord and remove can count on them. add writes the axes and the scale through
 * sqlReal and forRecord reads them back through realOf. summarize stands apart: it touches no
 * atlas and works on whatever values it is given.
 */
#include "measurements.h"

#include "measureschema.h"
#include "sqlreal.h"

#include "engine/atlaslink.h"
#include "engine/engineerror.h"

#include <cmath>

namespace florasta::measure {

MeasurementStore::MeasurementStore(engine::AtlasLink &db)
    : m_db(db) {
    if (engine::Connection *file = m_db.file())
        ensureMeasureTables(*file);
}

qint64 MeasurementStore::add(const Measurement &m) {
    // Written as !(value > 0) so that NaN, which fails every comparison, is refused along with
    // zero and negative values; isfinite then stops infinity.
    for (const double value : {m.polar, m.equatorial, m.micrometresPerPixel}) {
        if (!(value > 0) || !std::isfinite(value))
            throw engine::EngineError(QStringLiteral("A measurement needs both axes and a scale"));
    }
    // Stored as ISO text, which sorts in time order as forRecord's ORDER BY needs. The text holds
    // whole seconds, so the id settles the order within one second.
    const QDateTime taken = m.taken.isValid() ? m.taken : QDateTime::currentDateTime();
    const auto id = m_db.firstValue(
        QStringLiteral("INSERT INTO \"Measurements\" (\"record\", \"page\", \"objective\", "
                       "\"scale\", \"polar\", \"equatorial\", \"taken\") "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING \"id\""),
        {engine::SqlValue::fromInteger(m.record), engine::SqlValue::fromText(m.page.toUtf8()),
         engine::SqlValue::fromText(m.objective.toUtf8()), sqlReal(m.micrometresPerPixel),
         sqlReal(m.polar), sqlReal(m.equatorial),
         engine::SqlValue::fromText(taken.toString(Qt::ISODate).toUtf8())});
    return id ? id->integer : -1;
}

QList<Measurement> MeasurementStore::forRecord(qint64 record) {
    QList<Measurement> found;
    m_db.each(QStringLiteral("SELECT \"id\", \"record\", \"page\", \"objective\", \"scale\", "
                             "\"polar\", \"equatorial\", \"taken\" FROM \"Measurements\" "
                             "WHERE \"record\" = ?1 ORDER BY \"taken\", \"id\""),
              {engine::SqlValue::fromInteger(record)}, [&](const engine::AtlasRow &row) {
                  Measurement m;
                  m.id = row.integer(0);
                  m.record = row.integer(1);
                  m.page = row.string(2);
                  m.objective = row.string(3);
                  m.micrometresPerPixel = realOf(row.value(4));
                  m.polar = realOf(row.value(5));
                  m.equatorial = realOf(row.value(6));
                  m.taken = QDateTime::fromString(row.string(7), Qt::ISODate);
                  found.append(m);
                  return true;
              });
    return found;
}

void MeasurementStore::remove(qint64 id) {
    m_db.run(QStringLiteral("DELETE FROM \"Measurements\" WHERE \"id\" = ?1"),
             {engine::SqlValue::fromInteger(id)});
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
        // Dividing by n - 1 needs at least two values. For 20, 22 and 24 the mean is 22, the
        // squares add up to 8, and the root of 8 / 2 gives 2.
        summary.deviation = std::sqrt(squares / (summary.n - 1));
    }
    return summary;
}

} // namespace florasta::measure
