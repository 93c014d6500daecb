#pragma once

#include <QString>

#include <array>

class QComboBox;

namespace florasta::query {

// Fills the eight criteria combos (size, shape, apertures, type, surface, exine, structure,
// colour) from their criteria files, program directory + "criteria/" + stem + country code +
// ".txt". They start with the built-in values; the first file that cannot be read ends the
// loading silently, so that combo and the later ones keep them.
void loadCriteriaCombos(const std::array<QComboBox *, 8> &combos, const QString &programDir,
                        const QString &countryCode);

} // namespace florasta::query
