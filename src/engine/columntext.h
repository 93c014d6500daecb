#pragma once

#include <QByteArrayView>

namespace florasta::engine {

class Statement;

// Column `column` of the statement's current row as text bytes, without a copy: valid until the
// next step or reset; empty for NULL. For scans that look at many values and keep few.
QByteArrayView columnText(const Statement &statement, int column);

} // namespace florasta::engine
