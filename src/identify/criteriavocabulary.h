#pragma once

#include "records/criteriafiles.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace florasta::identify {

// The form in which a stored value and a list item are compared: letters folded as the engine's
// Upper folds them, surrounding whitespace dropped and runs of it made one space (the size lists
// line their numbers up with runs of spaces that a hand-typed value never repeats).
QString matchKey(const QString &value);

// Every criteria list of the eight characteristics in every language that has one, shipped or
// the user's (the user's in place of the shipped one, as the record window reads them). The
// lists of one characteristic are parallel by line: the English list's "Brown" and the Danish
// list's "Brun" are the same item.
class CriteriaVocabulary {
public:
    // Reads every "<stem><country code>.txt" of both folders; a file that cannot be read is left
    // out. The built-in items of each characteristic count as one more language.
    static CriteriaVocabulary load(const records::CriteriaFolders &folders);

    // One characteristic's lists, by country code (the built-in items under "").
    using Lists = QHash<QString, QStringList>;
    CriteriaVocabulary() = default;
    explicit CriteriaVocabulary(QList<Lists> perCharacteristic)
        : m_lists(std::move(perCharacteristic)) {}

    // The values offered for `characteristic` (index into data::characteristics()) in the
    // language `countryCode`: its list, else the built-in items.
    QStringList valuesIn(int characteristic, const QString &countryCode) const;

    // The keys (matchKey) a stored value may have to match `ticked`, a value of the list in
    // `countryCode`: the items on its line in every language. A value that is in no list of the
    // characteristic stands only for itself.
    QSet<QString> expand(int characteristic, const QString &ticked,
                         const QString &countryCode) const;

private:
    QList<Lists> m_lists;
};

} // namespace florasta::identify
