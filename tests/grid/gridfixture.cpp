/*
 * Builds an atlas with numbered plants for the grid tests, writes plain pictures straight into it,
 * and compares the colours that come back.
 */
#include "gridfixture.h"

#include "engine/graphiccodec.h"
#include "engine/sqlvalue.h"

#include "../engine/enginefixture.h"

namespace florasta::grid::test {

// Counts down, so for a count of 3 record 1 is "Plant 002" and record 3 is "Plant 000".
GridFixture::GridFixture(int count) {
    QList<QByteArray> names;
    for (int i = count - 1; i >= 0; --i)
        names.append(QStringLiteral("Plant %1").arg(i, 3, 10, QChar(u'0')).toUtf8());
    // names must stay alive until the fixture is built, as the plants are given pointers into its
    // byte arrays.
    QList<records::test::Plant> plants;
    for (const QByteArray &name : names)
        plants.append({name.constData(), "Planta", "Plante"});
    records = std::make_unique<records::test::RecordsFixture>(plants, false);
}

// SQL can't bind a column name, so it is put into the text; the picture and the record are bound.
void GridFixture::storePicture(qint64 record, const char *column, QColor colour, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    engine::test::rawSql(
        records->atlasFile,
        QStringLiteral("UPDATE Floratab SET %1 = ?1 WHERE Lbr = ?2").arg(QLatin1String(column)),
        {engine::SqlValue::fromBlob(engine::encodeGraphic(image)),
         engine::SqlValue::fromInteger(record)});
}

QColor middleColour(const QImage &image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool alike(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

} // namespace florasta::grid::test
