#pragma once

#include "measure/calibration.h"

namespace florasta::measuring {

// The calibrated objectives as the Settings keep them; none when the Settings cannot be read.
QList<measure::Objective> storedObjectives();
// Raises florasta::Error when the Settings cannot be written.
void storeObjectives(const QList<measure::Objective> &objectives);

} // namespace florasta::measuring
