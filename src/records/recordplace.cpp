/*
 * Builds the window title by collecting the parts that apply and joining them, so a part left out
 * leaves no stray separator.
 */
#include "recordplace.h"

#include <QStringList>

namespace florasta::records {

QString recordTitle(const RecordPlace &place, const PlaceTexts &texts) {
    QStringList parts{QStringLiteral("Florasta")};
    if (place.index >= 0) {
        if (!place.plant.trimmed().isEmpty())
            parts << place.plant.trimmed();
        if (place.listCount <= 0) {
            // Places count from 0, the title from 1: index 2 with count 12 fills in 3 and 12.
            parts << texts.recordOf.arg(place.index + 1).arg(place.count);
        } else {
            parts << (place.listIndex >= 0
                          ? texts.listPlace.arg(place.listIndex + 1).arg(place.listCount)
                          : texts.notInList);
            parts << texts.atlasPlace.arg(place.index + 1).arg(place.count);
        }
    }
    return parts.join(QStringLiteral(" - "));
}

} // namespace florasta::records
