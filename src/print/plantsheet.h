#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace florasta::engine {
class Table;
}

namespace florasta::print {

// What a printed sheet shows of one pollen record, read once so painting never goes back to
// the table.
struct PlantSheet {
    qint64 record = -1;
    QString plant;   // the English name
    QString finname; // the local name
    QString botname; // the botanic name
    // No value is neither ticked nor cleared, as the record window shows it greyed.
    std::optional<bool> pollenSource;
    std::optional<bool> nectarSource;
    std::array<QString, 8> characteristics; // in the order of data::characteristics()
    QString comments;
    // The stored values of PlantPic, FlowerPic, PollenPic and Pollendraw; empty when none or
    // not read (a sheet measured before it is painted needs only to know which are there).
    std::array<QByteArray, 4> pictures;
    std::array<bool, 4> pictureStored{};

    bool hasPictures() const;
    // The name the sheet is listed and titled by: the one in `column` ("plant", "Finname",
    // "Botname"), else the first of the three that is not empty; empty when all are.
    QString listName(const QString &column) const;
};

// The graphic columns, in the order of PlantSheet::pictures.
inline constexpr std::array<const char *, 4> PictureColumns = {"PlantPic", "FlowerPic", "PollenPic",
                                                               "Pollendraw"};

// The table's current record as the record window shows it, changes not yet posted included.
// Raises EngineError when the table is not open or has no current record.
PlantSheet sheetOfCurrentRecord(const engine::Table &table);

} // namespace florasta::print
