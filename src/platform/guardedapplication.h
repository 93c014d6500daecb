#pragma once

#include <QApplication>

namespace florasta::platform {

// An application whose event handlers may raise florasta::Error: whatever a handler does not
// catch itself reaches the application's error report, and the program goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv, const QString &title);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace florasta::platform
