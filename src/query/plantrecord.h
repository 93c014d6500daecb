#pragma once

#include "records/plantlistjump.h"

#include <QList>

#include <functional>

class QWidget;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::query {

// Opens the record window in plant-list mode with `plants`, on the record of `chosen` (found as
// records::PlantListJump finds it): the pollen table switches to the plant field's index and
// goes into edit state before the search, as the record window expects. `beforeShow` runs just
// before the window is shown modally. Raises florasta::Error on any failure.
void openPlantRecord(app::ProgramContext &context, QWidget *parent,
                     const QList<records::PlantEntry> &plants, const records::PlantEntry &chosen,
                     const std::function<void()> &beforeShow);

} // namespace florasta::query
