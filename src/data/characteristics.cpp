/*
 * Supplies the fixed table of pollen characteristics: for each one its database column, its
 * language rows, its criteria file stem and the items offered without that file. The table is
 * built once, at the first call, and handed out as a read-only span, so callers share one copy and
 * one order.
 */
#include "characteristics.h"

#include <array>

namespace florasta::data {

namespace {

// The spaces differ from line to line because they are fitted to the width of the words before
// them; do not even them out.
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

// A static inside the function is built on first use, so the table is ready even for a caller that
// runs while other static objects are being set up. It lives to the end of the program, which
// keeps the returned reference valid.
const std::array<Characteristic, 8> &table() {
    // Each hint row lies 35 after its label row: shape has 352 and 387, colour 358 and 393. Column
    // and stem are separate keys and often differ, as in Psize with size or surface with surfa, so
    // one cannot be derived from the other. The item lists differ in length, from four for type to
    // nine for exine.
    static const std::array<Characteristic, 8> all = {{
        {"Psize", 351, 386, "size", sizeItems()},
        {"shape",
         352,
         387,
         "Shape",
         {QStringLiteral("Round or irregulary round"), QStringLiteral("Oval, flattened"),
          QStringLiteral("Oval, elongated"), QStringLiteral("Long"), QStringLiteral("Triangular"),
          QStringLiteral("Semi-cirkular or Boat-shaped"),
          QStringLiteral("Multi-sided or irregular")}},
        {"apertures",
         353,
         388,
         "apret",
         {QStringLiteral("0 or indefinite"), QStringLiteral("1-2"), QStringLiteral("3"),
          QStringLiteral("4-6"), QStringLiteral("7-12"), QStringLiteral("> 12")}},
        {"type",
         354,
         389,
         "type",
         {QStringLiteral("Pores only"), QStringLiteral("Furrows only"),
          QStringLiteral("Furrows with pores"),
          QStringLiteral("United or irregular furrows may occur")}},
        {"surface",
         355,
         390,
         "surfa",
         {QStringLiteral("Smooth or indefinite"), QStringLiteral("Granular"),
          QStringLiteral("Striate"), QStringLiteral("Net or pitted"),
          QStringLiteral("Isolated dots due to spines or other projections")}},
        {"exine",
         356,
         391,
         "exine",
         {QStringLiteral("Thin"), QStringLiteral("Medium, no rods"),
          QStringLiteral("Medium with spaced rods or beaded"),
          QStringLiteral("Medium or thick with coarse external rods"),
          QStringLiteral("Layer of close, thin rods"), QStringLiteral("Long, thin spines"),
          QStringLiteral("Large, broad-based spines"),
          QStringLiteral("Small or very small spines or wats"),
          QStringLiteral("Other Projections")}},
        {"structure",
         357,
         392,
         "struc",
         {QStringLiteral("Grain compund or with aier sacs"),
          QStringLiteral("Thickened or projecting edges to apertures"),
          QStringLiteral("Cap or Strak on apertures"),
          QStringLiteral("Granules or projections scattered on apertures"),
          QStringLiteral("Intine swollen beneath apertures"),
          QStringLiteral("Intine thick or very thick"), QStringLiteral("Cell contents granular")}},
        {"colour",
         358,
         393,
         "colou",
         {QStringLiteral("White to grey"), QStringLiteral("Brown"), QStringLiteral("Red or pink"),
          QStringLiteral("Orange"), QStringLiteral("Yellow"), QStringLiteral("Green"),
          QStringLiteral("Blue to black")}},
    }};
    return all;
}

} // namespace

// The span points into the static table and copies nothing, so it may be kept for the whole run.
std::span<const Characteristic> characteristics() {
    return table();
}

} // namespace florasta::data
