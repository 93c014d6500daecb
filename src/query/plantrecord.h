#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::query {

// Opens the record window in plant-list mode with `names`, on the first record whose key in the
// plant field's index equals `name`: the pollen table switches to that index and goes into edit
// state before the search, as the record window expects. `beforeShow` runs just before the
// window is shown modally. Raises florasta::Error on any failure.
void openPlantRecord(app::ProgramContext &context, QWidget *parent, const QStringList &names,
                     const QString &name, const std::function<void()> &beforeShow);

} // namespace florasta::query
