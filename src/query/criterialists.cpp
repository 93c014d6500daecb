#include "criterialists.h"

#include "records/criterialists.h"

#include <QComboBox>

namespace florasta::query {

void loadCriteriaCombos(const std::array<QComboBox *, 8> &combos, const QString &programDir,
                        const QString &countryCode) {
    const QList<QComboBox *> boxes(combos.begin(), combos.end());
    for (QComboBox *box : boxes)
        box->clear();
    records::setBuiltinItems(boxes);
    records::loadCriteriaLists(boxes, programDir, countryCode);
    for (QComboBox *box : boxes)
        box->setCurrentIndex(-1);
}

} // namespace florasta::query
