#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace florasta::samples {

// Asks for a new name of an unknown pollen type now called `current`: the name given, trimmed,
// or nothing when the user cancels or leaves the name empty.
std::optional<QString> askTypeName(QWidget *parent, const QString &current);

} // namespace florasta::samples
