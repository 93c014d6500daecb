#include "platform/ui/errorreport.h"
#include "platform/ui/guardedapplication.h"

#include <QtTest>

using namespace florasta;

// Runs inside the program's own application object, as floraview and dravell do.
class TstGuardedApplication : public QObject {
    Q_OBJECT

private slots:
    // A display name set by the application would be appended to every window title by the
    // window system ("Florasta 2.0 — Florasta"); left unset, it follows the application name.
    void setsNoDisplayNameOfItsOwn() {
        QCOMPARE(platform::applicationTitle(), QStringLiteral("Florasta"));
        QCoreApplication::setApplicationName(QStringLiteral("Probe"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Probe"));
        QCoreApplication::setApplicationName(QStringLiteral("Florasta"));
    }
};

int main(int argc, char **argv) {
    platform::GuardedApplication app(argc, argv, QStringLiteral("Florasta"));
    TstGuardedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guardedapplication.moc"
