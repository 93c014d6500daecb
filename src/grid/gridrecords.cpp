#include "gridrecords.h"

#include "data/plantfield.h"
#include "data/pollenschema.h"
#include "engine/atlaslink.h"
#include "engine/tableschema.h"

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
    const QString select =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
            .arg(engine::sqlIdentifier(nameColumn), pollenTable(), recordColumn());
    QStringList names;
    names.reserve(qsizetype(records.size()));
    for (const qint64 record : records) {
        QString name;
        db.each(select, {engine::SqlValue::fromInteger(record)}, [&](const engine::AtlasRow &row) {
            name = row.string(0);
            return false;
        });
        names.append(name);
    }
    return names;
}

} // namespace florasta::grid
