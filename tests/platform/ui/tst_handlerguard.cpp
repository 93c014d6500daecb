/*
 * Checks that guarded runs a handler, catches what it throws, shows it in a stop box and returns
 * false, so that the caller carries on. One test throws three kinds of exception straight into it;
 * the other uses it inside menu commands. ScriptedDialogs records the boxes and has to exist
 * before a handler fails.
 */
#include "platform/error.h"
#include "platform/ui/handlerguard.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <stdexcept>

using namespace florasta;
using platform::ScriptedDialogs;

class TstHandlerGuard : public QObject {
    Q_OBJECT

private slots:
    void failureIsReportedAndTheHandlerReturns_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reported");
        QTest::addRow("program error") << 0 << QStringLiteral("Table not found.");
        QTest::addRow("standard exception") << 1 << QStringLiteral("bad thing.");
        QTest::addRow("anything else") << 2 << QStringLiteral("An unexpected error occurred.");
    }
    void failureIsReportedAndTheHandlerReturns() {
        QFETCH(int, kind);
        QFETCH(QString, reported);
        ScriptedDialogs dialogs;
        const bool finished = platform::guarded(nullptr, [kind] {
            if (kind == 0)
                throw Error(QStringLiteral("Table not found"));
            if (kind == 1)
                throw std::runtime_error("bad thing");
            // An int carries no message, so a fixed text is reported in its place; the two throws
            // above have their own text shown, with a full stop added.
            throw 42;
        });
        QVERIFY(!finished);
        QCOMPARE(dialogs.messages(), QStringList{reported});
        QCOMPARE(dialogs.shown.first().icon, platform::Dialogs::Icon::Stop);
    }

    // A failing menu command must leave the menus working: the next command, chosen from the
    // menu with the keyboard as a user would, still runs.
    void menusKeepWorkingAfterAFailingCommand() {
        ScriptedDialogs dialogs;
        QMainWindow window;
        QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&File"));
        QAction *failing = menu->addAction(QStringLiteral("&Broken"));
        QAction *working = menu->addAction(QStringLiteral("&Works"));
        int worked = 0;
        connect(failing, &QAction::triggered, &window, [&] {
            // The guard sits inside the slot because Qt does not support exceptions that leave a
            // slot through its signal delivery.
            platform::guarded(&window, [] { throw Error(QStringLiteral("Cannot open")); });
        });
        connect(working, &QAction::triggered, &window,
                [&] { platform::guarded(&window, [&] { ++worked; }); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // In each round the failure comes first, then the working command; the second round shows
        // that a failure after a normal command does no lasting harm either.
        for (int round = 0; round < 2; ++round) {
            failing->trigger();
            menu->popup(window.mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            // W is the access key of "&Works", so the open popup runs that item, and worked goes
            // to 1 in the first round and 2 in the second.
            QTest::keyClick(menu, Qt::Key_W);
            QTRY_COMPARE(worked, round + 1);
        }
        QCOMPARE(dialogs.messages(),
                 (QStringList{QStringLiteral("Cannot open."), QStringLiteral("Cannot open.")}));
    }
};

QTEST_MAIN(TstHandlerGuard)
#include "tst_handlerguard.moc"
