#include "plantsheet.h"

#include "data/characteristics.h"
#include "engine/engineerror.h"
#include "engine/field.h"
#include "engine/table.h"

#include <algorithm>

namespace florasta::print {

bool PlantSheet::hasPictures() const {
    return std::find(pictureStored.begin(), pictureStored.end(), true) != pictureStored.end();
}

QString PlantSheet::listName(const QString &column) const {
    const QString *preferred = &plant;
    if (column.compare(QLatin1String("Finname"), Qt::CaseInsensitive) == 0)
        preferred = &finname;
    else if (column.compare(QLatin1String("Botname"), Qt::CaseInsensitive) == 0)
        preferred = &botname;
    for (const QString *name : {preferred, &plant, &finname, &botname}) {
        if (!name->trimmed().isEmpty())
            return name->trimmed();
    }
    return QString();
}

namespace {

std::optional<bool> flag(const engine::Field &field) {
    if (field.isNull())
        return std::nullopt;
    return field.asBoolean();
}

} // namespace

PlantSheet sheetOfCurrentRecord(const engine::Table &table) {
    if (!table.isActive() || table.isEmpty())
        throw engine::EngineError(QStringLiteral("There is no record to print"));
    const auto field = [&table](const char *name) {
        return table.fieldByName(QLatin1String(name));
    };
    PlantSheet sheet;
    sheet.record = table.recordNumber();
    sheet.plant = field("plant")->asString();
    sheet.finname = field("Finname")->asString();
    sheet.botname = field("Botname")->asString();
    sheet.pollenSource = flag(*field("Pollenplant"));
    sheet.nectarSource = flag(*field("Nectarplant"));
    const auto all = data::characteristics();
    for (size_t i = 0; i < sheet.characteristics.size() && i < all.size(); ++i)
        sheet.characteristics[i] = field(all[i].column)->asString();
    sheet.comments = field("comments")->asString();
    for (size_t i = 0; i < PictureColumns.size(); ++i) {
        sheet.pictures[i] = field(PictureColumns[i])->asBytes();
        sheet.pictureStored[i] = !sheet.pictures[i].isEmpty();
    }
    return sheet;
}

} // namespace florasta::print
