#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace florasta::data {
struct Characteristic;
}

namespace florasta::query {

// One of the eleven fields a search can be composed on, numbered from 1 as the window's edits are.
struct SearchFieldInfo {
    int number;
    int labelRow; // the label's language row
    int hintRow;  // the search edit's hint row
    // Fields 3 to 10: the characteristic whose criteria list the field offers; null otherwise.
    const data::Characteristic *characteristic;
};

std::span<const SearchFieldInfo> searchFields();
inline bool hasCriteriaList(int number) {
    return number >= 3 && number <= 10;
}
// The comments memo is compared as stored; every other field upper-cased on both sides.
inline constexpr int CommentsField = 11;

// The table the builder searches, and its field list in record order: the composition takes field
// N's name from entry N - 1.
inline constexpr auto TableName = "Floratab";
QStringList tableFieldNames();

} // namespace florasta::query
