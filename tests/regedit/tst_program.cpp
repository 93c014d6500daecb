/*
 * Runs the whole program inside the test and closes its window from a timer, then checks the exit
 * code. The timers are set before runProgram, since the test gets control back only when that
 * returns. A lambda finds the visible form and closes it, and the result of that close is kept for
 * the checks.
 */
#include "regedit/program.h"
#include "regeditfixture.h"

#include "platform/ui/errorreport.h"

#include <QApplication>
#include <QTimer>

using namespace florasta;
using namespace florasta::regedit;
using namespace florasta::regedit::testing;

namespace {

TMainForm *shownWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TMainForm *>(w); form && form->isVisible())
            return form;
    return nullptr;
}

} // namespace

class tst_Program : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::setApplicationTitle(QStringLiteral("Dravell")); }

    // The window is a tool window, which Qt does not count as the last window: closing it must
    // still end the program.
    void closingTheWindowEndsTheProgram() {
        Fixture f;
        f.put(EngineKey, QStringLiteral("DLLPATH"), QStringLiteral("/bde/"));
        bool closed = false;
        QTimer::singleShot(0, [&] {
            if (TMainForm *form = shownWindow())
                closed = form->close();
        });
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        // A window that fails to close would keep runProgram going, so after ten seconds the loop
        // ends with 99.
        stuck.start(10000);

        const int code = runProgram();
        stuck.stop();
        QVERIFY(closed);
        QCOMPARE(code, 0);
        QCOMPARE(shownWindow(), nullptr);
    }
};

QTEST_MAIN(tst_Program)
#include "tst_program.moc"
