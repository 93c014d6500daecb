/*
 * Runs every event delivery inside a try block, so that an exception from a handler is reported
 * and the event counts as unhandled.
 */
#include "guardedapplication.h"

#include "error.h"
#include "errorreport.h"

namespace florasta::platform {

GuardedApplication::GuardedApplication(int &argc, char **argv, const QString &title)
    : QApplication(argc, argv) {
    setApplicationTitle(title);
    setApplicationDisplayName(title);
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        // Error derives from std::exception, so its handler must come first.
        return QApplication::notify(receiver, event);
    } catch (const Error &e) {
        reportError(e.message());
    } catch (const std::exception &e) {
        reportError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace florasta::platform
