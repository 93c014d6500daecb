#pragma once

#include <QString>

#include <array>
#include <functional>

namespace florasta::print {

// Every word a printed sheet or atlas carries, taken from the language table in force on the
// GUI thread before the pages are made, so the work off that thread reads no shared table.
struct SheetTexts {
    QString englishName; // the record window's labels
    QString localName;
    QString botanicName;
    std::array<QString, 8> characteristics;
    QString comments;
    std::array<QString, 4> pictures; // the picture pages' names
    QString pollenSource;
    QString nectarSource;
    QString noPicture;
    QString pictureUnreadable;
    QString continued; // %1: the plant's name
    QString noName;
    QString pageNumber; // %1 of %2
    QString contents;
    QString plantCount; // %1
    QString printedOn;  // %1: the date

    // The texts of a language table, read row by row through `row`.
    static SheetTexts fromRows(const std::function<QString(int)> &row);
};

} // namespace florasta::print
