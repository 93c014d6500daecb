#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace florasta::data {

// One of the eight characteristics of a pollen grain, as every window that shows, searches or
// offers them agrees on.
struct Characteristic {
    const char *column; // the pollen table's column
    int labelRow;       // language row of its label, in the record window and the query builder
    int hintRow;        // language row of the query builder's hint on its search edit
    const char *stem;   // criteria file name stem below criteria/; letter case is part of the name
    QStringList builtinItems; // offered while its criteria file cannot be read
};

// Size, shape, apertures, type, surface, exine, structure, colour: the order of the windows'
// rows and of loading their criteria files.
std::span<const Characteristic> characteristics();

} // namespace florasta::data
