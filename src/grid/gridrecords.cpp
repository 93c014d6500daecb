#include "gridrecords.h"

#include "data/plantfield.h"
#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/statement.h"
#include "engine/tableschema.h"

namespace florasta::grid {

namespace {

QString pollenTable() {
    return QLatin1String(data::PollenTableName);
}

QString recordColumn() {
    return QLatin1String(data::RecordNumberColumn);
}

} // namespace

QString nameColumnFor(const QString &plantField) {
    const auto field = data::plantFieldNamed(plantField);
    return data::plantFieldColumn(field.value_or(data::PlantField::Plant));
}

std::vector<qint64> recordsByName(engine::Connection &db, const QString &nameColumn) {
    // The index on the name column ends in the record number, so this walks the index in order
    // without sorting and without touching the records themselves.
    engine::Statement select(
        db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %1")
                .arg(recordColumn(), pollenTable(), engine::sqlIdentifier(nameColumn)));
    std::vector<qint64> records;
    while (select.step())
        records.push_back(select.int64(0));
    return records;
}

QStringList namesOf(engine::Connection &db, const QString &nameColumn,
                    std::span<const qint64> records) {
    engine::Statement &select =
        db.cached(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                      .arg(engine::sqlIdentifier(nameColumn), pollenTable(), recordColumn()));
    QStringList names;
    names.reserve(qsizetype(records.size()));
    for (const qint64 record : records) {
        engine::Statement::Use use(select);
        select.bindInt64(1, record);
        names.append(select.step() ? QString::fromUtf8(select.value(0).bytes) : QString());
    }
    return names;
}

} // namespace florasta::grid
