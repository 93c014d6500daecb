/*
 * Empties the criteria combos, refills them and leaves them without a selection.
 */
#include "criterialists.h"

#include <QComboBox>

namespace florasta::query {

void loadCriteriaCombos(const records::CriteriaBoxes &combos,
                        const records::CriteriaFolders &folders, const QString &countryCode) {
    for (const records::CriteriaBox &combo : combos)
        combo.box->clear();
    records::setBuiltinItems(combos);
    records::loadCriteriaLists(combos, folders, countryCode);
    // QComboBox selects the first item added to an empty box, so the selection is cleared last.
    for (const records::CriteriaBox &combo : combos)
        combo.box->setCurrentIndex(-1);
}

} // namespace florasta::query
