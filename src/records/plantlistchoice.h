#pragma once

#include <functional>

class QAbstractItemView;

namespace florasta::records {

// When a plant list counts a name as chosen: a click on a name, the highlighted one too, or
// Enter. Following the current row instead misses a click on the name already highlighted.
// `chosen` runs inside Qt's event handling and must not raise.
void followPlantChoice(QAbstractItemView *list, std::function<void()> chosen);

} // namespace florasta::records
