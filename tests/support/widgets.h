#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace florasta::support {

// The child of `window` with that objectName; a missing one ends the test program at once,
// naming it, rather than crashing on a null pointer somewhere below.
template <typename T> T *child(const QObject &window, const char *name) {
    auto *found = window.findChild<T *>(QLatin1StringView(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace florasta::support
