#pragma once

#include "records/criterialists.h"

#include <QString>

namespace florasta::query {

// Fills the criteria combos from their characteristics' criteria files (the user's, else the
// shipped ones: records::CriteriaFolders). They start with the built-in values; the first
// file that cannot be read ends the loading silently, so that combo and the later ones keep
// them.
void loadCriteriaCombos(const records::CriteriaBoxes &combos,
                        const records::CriteriaFolders &folders, const QString &countryCode);

} // namespace florasta::query
