#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace florasta::data {
struct Characteristic;
}

namespace florasta::query {

// One of the twelve fields a search can be composed on, numbered from 1 as the window's edits
// are: the eleven of the window's design, then the English name.
struct SearchFieldInfo {
    int number;
    int labelRow;       // the label's language row
    int hintRow;        // the search edit's hint row
    const char *column; // the pollen table's column it searches
    // Fields 3 to 10: the characteristic whose criteria list the field offers; null otherwise.
    const data::Characteristic *characteristic;
};

std::span<const SearchFieldInfo> searchFields();
inline constexpr int SearchFieldCount = 12;
inline bool hasCriteriaList(int number) {
    return number >= 3 && number <= 10;
}
// The comments memo is compared as stored; every other field upper-cased on both sides.
inline constexpr int CommentsField = 11;
// The two name fields are picked by a single click, the others by a double click.
inline bool picksOnClick(int number) {
    return number <= 2 || number == 12;
}

// The table the builder searches, and its field list in record order (the window's hidden list
// of field names).
inline constexpr auto TableName = "Floratab";
QStringList tableFieldNames();
// The column each search field searches, in field order: the composition takes field N's name
// from entry N - 1. "Plant Name" is the local name, as the record window labels it.
QStringList searchFieldNames();

} // namespace florasta::query
