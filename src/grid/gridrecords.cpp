#include "gridrecords.h"

#include "data/plantfield.h"
#include "data/pollenschema.h"
#include "engine/atlaslink.h"
#include "engine/tableschema.h"

#include <QHash>

#include <algorithm>

namespace florasta::grid {

namespace {

QString pollenTable() {
    return engine::sqlIdentifier(QLatin1String(data::PollenTableName));
}

QString recordColumn() {
    return engine::sqlIdentifier(QLatin1String(data::RecordNumberColumn));
}

} // namespace

QString nameColumnFor(const QString &plantField) {
    const auto field = data::plantFieldNamed(plantField);
    return data::plantFieldColumn(field.value_or(data::PlantField::Plant));
}

std::vector<qint64> recordsByName(engine::AtlasLink &db, const QString &nameColumn) {
    // The index on the name column ends in the record number, so this walks the index in order
    // without sorting and without touching the records themselves.
    std::vector<qint64> records;
    db.each(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3%4, %1")
            .arg(recordColumn(), pollenTable(), engine::sqlIdentifier(nameColumn), db.fileOrder()),
        {}, [&](const engine::AtlasRow &row) {
            records.push_back(row.integer(0));
            return true;
        });
    return records;
}

QStringList namesOf(engine::AtlasLink &db, const QString &nameColumn,
                    std::span<const qint64> records) {
    // A page of names in one statement: on a server each statement is a round trip, and the
    // names are read on the GUI thread.
    constexpr size_t Batch = 128;
    QHash<qint64, QString> named;
    for (size_t first = 0; first < records.size(); first += Batch) {
        const auto batch = records.subspan(first, std::min(Batch, records.size() - first));
        QStringList marks;
        QVector<engine::SqlValue> numbers;
        // Always as many as a batch holds (the last record again for the rest), so the
        // statement's text and its prepared form stay one.
        for (size_t i = 0; i < Batch; ++i) {
            numbers.append(engine::SqlValue::fromInteger(batch[std::min(i, batch.size() - 1)]));
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        db.each(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                    .arg(recordColumn(), engine::sqlIdentifier(nameColumn), pollenTable(),
                         marks.join(QLatin1String(", "))),
                numbers, [&](const engine::AtlasRow &row) {
                    named.insert(row.integer(0), row.string(1));
                    return true;
                });
    }
    QStringList names;
    names.reserve(qsizetype(records.size()));
    for (const qint64 record : records)
        names.append(named.value(record));
    return names;
}

} // namespace florasta::grid
