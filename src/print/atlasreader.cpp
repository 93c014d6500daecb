#include "atlasreader.h"

#include "data/characteristics.h"
#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/field.h"
#include "engine/statement.h"

#include <QStringList>

namespace florasta::print {

namespace {

// Columns 0 .. 6; then the eight characteristics; then the four pictures.
constexpr int FirstCharacteristic = 7;
constexpr int FirstPicture = FirstCharacteristic + 8;

QString selectSql(bool pictures) {
    QStringList columns = {QLatin1String(data::RecordNumberColumn),
                           QStringLiteral("plant"),
                           QStringLiteral("Finname"),
                           QStringLiteral("Botname"),
                           QStringLiteral("Pollenplant"),
                           QStringLiteral("Nectarplant"),
                           QStringLiteral("comments")};
    for (const data::Characteristic &characteristic : data::characteristics())
        columns << QLatin1String(characteristic.column);
    for (const char *picture : PictureColumns) {
        // Measuring a sheet needs only to know which pictures are there, not their bytes.
        columns << (pictures ? QLatin1String(picture)
                             : QStringLiteral("length(%1) > 0").arg(QLatin1String(picture)));
    }
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
        .arg(columns.join(u','), QLatin1String(data::PollenTableName),
             QLatin1String(data::RecordNumberColumn));
}

std::optional<bool> flag(const engine::SqlValue &value) {
    if (value.isNull())
        return std::nullopt;
    return engine::valueText(value, engine::FieldKind::Logical) == QLatin1String("True");
}

} // namespace

AtlasReader::AtlasReader(const QString &atlasFile)
    : m_db(engine::Connection::openFile(atlasFile, engine::Connection::Mode::ReadOnly)) {
    const QStringList differences = data::checkPollenSchema(*m_db);
    if (!differences.isEmpty())
        throw engine::EngineError(QStringLiteral("%1 is not a pollen atlas: %2")
                                      .arg(atlasFile, differences.join(QStringLiteral("; "))));
    m_withPictures = std::make_unique<engine::Statement>(*m_db, selectSql(true));
    m_withoutPictures = std::make_unique<engine::Statement>(*m_db, selectSql(false));
}

AtlasReader::~AtlasReader() {
    m_withPictures.reset();
    m_withoutPictures.reset();
}

QList<qint64> AtlasReader::allRecords() {
    engine::Statement all(*m_db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                                     .arg(QLatin1String(data::RecordNumberColumn),
                                          QLatin1String(data::PollenTableName)));
    QList<qint64> records;
    while (all.step())
        records.append(all.int64(0));
    return records;
}

std::optional<PlantSheet> AtlasReader::read(qint64 record, bool pictures) {
    engine::Statement &statement = pictures ? *m_withPictures : *m_withoutPictures;
    const engine::Statement::Use use(statement);
    statement.bindInt64(1, record);
    if (!statement.step())
        return std::nullopt;
    const auto text = [&](int column) {
        return engine::valueText(statement.value(column), engine::FieldKind::Text);
    };
    PlantSheet sheet;
    sheet.record = statement.int64(0);
    sheet.plant = text(1);
    sheet.finname = text(2);
    sheet.botname = text(3);
    sheet.pollenSource = flag(statement.value(4));
    sheet.nectarSource = flag(statement.value(5));
    sheet.comments = engine::valueText(statement.value(6), engine::FieldKind::Memo);
    for (int i = 0; i < int(sheet.characteristics.size()); ++i)
        sheet.characteristics[i] = text(FirstCharacteristic + i);
    for (int i = 0; i < int(sheet.pictures.size()); ++i) {
        const engine::SqlValue value = statement.value(FirstPicture + i);
        if (pictures) {
            sheet.pictures[i] = value.bytes;
            sheet.pictureStored[i] = !value.bytes.isEmpty();
        } else {
            sheet.pictureStored[i] = statement.int64(FirstPicture + i) != 0;
        }
    }
    return sheet;
}

} // namespace florasta::print
