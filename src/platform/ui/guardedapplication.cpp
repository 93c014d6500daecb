#include "guardedapplication.h"

#include "errorreport.h"
#include "platform/error.h"

#include <QDebug>

namespace florasta::platform {

GuardedApplication::GuardedApplication(int &argc, char **argv, const QString &title)
    : QApplication(argc, argv) {
    // Only the application name: a display name would be appended to every window title
    // ("Florasta 2.0 — Florasta").
    setApplicationTitle(title);
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error &e) {
        qCritical("An error escaped its handler (%s): %s",
                  receiver ? receiver->metaObject()->className() : "?", qPrintable(e.message()));
    } catch (const std::exception &e) {
        qCritical("An error escaped its handler (%s): %s",
                  receiver ? receiver->metaObject()->className() : "?", e.what());
    }
    return false;
}

} // namespace florasta::platform
