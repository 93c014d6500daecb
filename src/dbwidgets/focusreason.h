#pragma once

#include <QFocusEvent>

namespace florasta::dbwidgets {

// A focus change that enters or leaves a control, as opposed to one where a drop-down or another
// window takes the focus for a while and gives it back.
inline bool isRealFocusChange(const QFocusEvent *event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

} // namespace florasta::dbwidgets
