#include "atlasreader.h"

#include "data/characteristics.h"
#include "data/pollenschema.h"
#include "engine/atlaslink.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/field.h"
#include "engine/tableschema.h"

#include <QStringList>

namespace florasta::print {

namespace {

// Columns 0 .. 6; then the eight characteristics; then the four pictures.
constexpr int FirstCharacteristic = 7;
constexpr int FirstPicture = FirstCharacteristic + 8;

QString selectSql(bool pictures) {
    const auto name = [](const char *column) {
        return engine::sqlIdentifier(QLatin1String(column));
    };
    QStringList columns = {name(data::RecordNumberColumn),
                           name("plant"),
                           name("Finname"),
                           name("Botname"),
                           name("Pollenplant"),
                           name("Nectarplant"),
                           name("comments")};
    for (const data::Characteristic &characteristic : data::characteristics())
        columns << name(characteristic.column);
    for (const char *picture : PictureColumns) {
        // Measuring a sheet needs only to know which pictures are there, not their bytes.
        columns << (pictures ? name(picture)
                             : QStringLiteral("CASE WHEN length(%1) > 0 THEN 1 ELSE 0 END")
                                   .arg(name(picture)));
    }
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
        .arg(columns.join(u','), name(data::PollenTableName), name(data::RecordNumberColumn));
}

std::optional<bool> flag(const engine::SqlValue &value) {
    if (value.isNull())
        return std::nullopt;
    return engine::valueText(value, engine::FieldKind::Logical) == QLatin1String("True");
}

PlantSheet sheetOf(const engine::AtlasRow &row, bool pictures) {
    const auto text = [&](int column) {
        return engine::valueText(row.value(column), engine::FieldKind::Text);
    };
    PlantSheet sheet;
    sheet.record = row.integer(0);
    sheet.plant = text(1);
    sheet.finname = text(2);
    sheet.botname = text(3);
    sheet.pollenSource = flag(row.value(4));
    sheet.nectarSource = flag(row.value(5));
    sheet.comments = engine::valueText(row.value(6), engine::FieldKind::Memo);
    for (int i = 0; i < int(sheet.characteristics.size()); ++i)
        sheet.characteristics[i] = text(FirstCharacteristic + i);
    for (int i = 0; i < int(sheet.pictures.size()); ++i) {
        if (pictures) {
            sheet.pictures[i] = row.value(FirstPicture + i).bytes;
            sheet.pictureStored[i] = !sheet.pictures[i].isEmpty();
        } else {
            sheet.pictureStored[i] = row.integer(FirstPicture + i) != 0;
        }
    }
    return sheet;
}

} // namespace

AtlasReader::AtlasReader(const QString &atlasFile)
    : AtlasReader(engine::AtlasLink::openFile(atlasFile, engine::AtlasLink::Access::ReadOnly)) {}

AtlasReader::AtlasReader(std::unique_ptr<engine::AtlasLink> link)
    : m_db(std::move(link))
    , m_withPictures(selectSql(true))
    , m_withoutPictures(selectSql(false)) {
    if (engine::Connection *file = m_db->file()) {
        const QStringList differences = data::checkPollenSchema(*file);
        if (!differences.isEmpty())
            throw engine::EngineError(
                QStringLiteral("%1 is not a pollen atlas: %2")
                    .arg(m_db->location(), differences.join(QStringLiteral("; "))));
    }
}

AtlasReader::~AtlasReader() = default;

QList<qint64> AtlasReader::allRecords() {
    QList<qint64> records;
    m_db->each(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                   .arg(engine::sqlIdentifier(QLatin1String(data::RecordNumberColumn)),
                        engine::sqlIdentifier(QLatin1String(data::PollenTableName))),
               {}, [&](const engine::AtlasRow &row) {
                   records.append(row.integer(0));
                   return true;
               });
    return records;
}

std::optional<PlantSheet> AtlasReader::read(qint64 record, bool pictures) {
    std::optional<PlantSheet> found;
    m_db->each(pictures ? m_withPictures : m_withoutPictures,
               {engine::SqlValue::fromInteger(record)}, [&](const engine::AtlasRow &row) {
                   found = sheetOf(row, pictures);
                   return false;
               });
    return found;
}

} // namespace florasta::print
