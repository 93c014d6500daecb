#include "criteriafiles.h"

#include "platform/ansitext.h"

#include <QFile>

#include <array>

namespace florasta::records {

namespace {

QStringList sizeItems() {
    // The runs of spaces line the numbers up in the drop-down; they are part of the values.
    return {
        QStringLiteral("Very small            < 20 µm"),
        QStringLiteral("Small             20 -   30 µm"),
        QStringLiteral("Medium          30 -   50 µm"),
        QStringLiteral("Large             50 - 100 µm"),
        QStringLiteral("Very large            >100 µm"),
    };
}

const std::array<Characteristic, 8> &table() {
    static const std::array<Characteristic, 8> all = {{
        {"DBComboBox1", "Psize", "size", sizeItems()},
        {"DBComboBox2",
         "shape",
         "Shape",
         {QStringLiteral("Round or irregulary round"), QStringLiteral("Oval, flattened"),
          QStringLiteral("Oval, elongated"), QStringLiteral("Long"), QStringLiteral("Triangular"),
          QStringLiteral("Semi-cirkular or Boat-shaped"),
          QStringLiteral("Multi-sided or irregular")}},
        {"DBComboBox3",
         "apertures",
         "apret",
         {QStringLiteral("0 or indefinite"), QStringLiteral("1-2"), QStringLiteral("3"),
          QStringLiteral("4-6"), QStringLiteral("7-12"), QStringLiteral("> 12")}},
        {"DBComboBox4",
         "type",
         "type",
         {QStringLiteral("Pores only"), QStringLiteral("Furrows only"),
          QStringLiteral("Furrows with pores"),
          QStringLiteral("United or irregular furrows may occur")}},
        {"DBComboBox5",
         "surface",
         "surfa",
         {QStringLiteral("Smooth or indefinite"), QStringLiteral("Granular"),
          QStringLiteral("Striate"), QStringLiteral("Net or pitted"),
          QStringLiteral("Isolated dots due to spines or other projections")}},
        {"DBComboBox6",
         "exine",
         "exine",
         {QStringLiteral("Thin"), QStringLiteral("Medium, no rods"),
          QStringLiteral("Medium with spaced rods or beaded"),
          QStringLiteral("Medium or thick with coarse external rods"),
          QStringLiteral("Layer of close, thin rods"), QStringLiteral("Long, thin spines"),
          QStringLiteral("Large, broad-based spines"),
          QStringLiteral("Small or very small spines or wats"),
          QStringLiteral("Other Projections")}},
        {"DBComboBox7",
         "structure",
         "struc",
         {QStringLiteral("Grain compund or with aier sacs"),
          QStringLiteral("Thickened or projecting edges to apertures"),
          QStringLiteral("Cap or Strak on apertures"),
          QStringLiteral("Granules or projections scattered on apertures"),
          QStringLiteral("Intine swollen beneath apertures"),
          QStringLiteral("Intine thick or very thick"), QStringLiteral("Cell contents granular")}},
        {"DBComboBox8",
         "colour",
         "colou",
         {QStringLiteral("White to grey"), QStringLiteral("Brown"), QStringLiteral("Red or pink"),
          QStringLiteral("Orange"), QStringLiteral("Yellow"), QStringLiteral("Green"),
          QStringLiteral("Blue to black")}},
    }};
    return all;
}

} // namespace

std::span<const Characteristic> characteristics() {
    return table();
}

const Characteristic *characteristicOfBox(const QString &boxName) {
    for (const Characteristic &c : table())
        if (boxName == QLatin1String(c.boxName))
            return &c;
    return nullptr;
}

QString criteriaFilePath(const QString &programDir, const Characteristic &characteristic,
                         const QString &countryCode) {
    return programDir + QStringLiteral("criteria/") + QLatin1String(characteristic.stem) +
           countryCode + QStringLiteral(".txt");
}

std::optional<QStringList> readCriteriaFile(const QString &path) {
    try {
        return platform::readAnsiLines(path);
    } catch (const platform::TextFileError &) {
        return std::nullopt;
    }
}

void writeCriteriaFile(const QString &path, const QStringList &values) {
    for (const QString &value : values)
        if (!platform::isAnsiRepresentable(value))
            throw Error(QStringLiteral("The value \"%1\" holds a character that the criteria file "
                                       "cannot store; nothing was written to %2")
                            .arg(value, path));
    try {
        platform::writeAnsiLines(path, values);
    } catch (const platform::TextFileError &) {
        // The wording users of the list files have always seen for this failure.
        throw Error(QStringLiteral("Cannot create file %1").arg(path));
    }
}

} // namespace florasta::records
