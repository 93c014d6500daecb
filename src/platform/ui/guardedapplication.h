#pragma once

#include <QApplication>

namespace florasta::platform {

// The last net under the handlers: each handler of ours catches at its own edge (handlerguard.h),
// because an exception that has unwound through Qt's code has already left Qt's state broken.
// What still arrives here is a missing boundary: it is logged, never shown, and the event is
// dropped.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv, const QString &title);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace florasta::platform
