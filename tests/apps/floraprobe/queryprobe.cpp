/*
 * Works two modal flows of floraview as a user would and appends what shows to the probe's output
 * file. A modal window can hold up the call that opened it, so both steps do their work in a 50 ms
 * timer that goes on firing inside the window's own event loop. Each firing looks up the active
 * modal window afresh and decides from it and a few captured locals what to do next.
 * runQueryProbeStep picks the step by name.
 */
#include "queryprobe.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// The file is opened and closed for each text, so what was written stays there if the program is
// killed later.
void write(const QString &text) {
    QFile out(qEnvironmentVariable("FLORASTA_PROBE_OUT"));
    if (out.open(QIODevice::Append))
        out.write(text.toUtf8());
}

// Runs `start`, then waits while the step's modal windows run, each tick handed to `tick` until
// it returns false. The ticks begin before `start`: a key can open a modal window at once.
template <typename Start, typename Tick> void tickUntilDone(Start start, Tick tick, int timeoutMs) {
    // Once `tick` has returned false it is not called again, though the timer may still fire. The
    // captures by reference hold because the timer is a local too and ends with them.
    bool running = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (running)
            running = tick();
    });
    timer.start(50);
    start();
    // Counted from the return of `start`: time spent in a modal loop that `start` itself runs is
    // not part of `timeoutMs`.
    QDeadlineTimer deadline(timeoutMs);
    while (running && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (running)
        write(QStringLiteral("step not worked through\n"));
}

void picturePath(QWidget *main) {
    int ticks = 0;
    // The dialog runs modally inside the trigger; the timer works it from inside that loop.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("pollendlg") || !dialog->isVisible())
            return;
        // Only ticks with the dialog visible count: 39 return here and the 40th goes on, 40 x 50
        // ms.
        if (++ticks < 40) // two seconds for the folder model to load and sort
            return;
        // Stopped first, so the report is written once.
        timer.stop();
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("DirectoryListBox1"));
        const QModelIndex current = tree ? tree->currentIndex() : QModelIndex();
        const QRect row = tree ? tree->visualRect(current) : QRect();
        // In sight means the row's full height lies in the viewport, while across it need only
        // overlap. Without a tree or a current row the answer is "out of sight" and the path is
        // empty.
        const bool inSight = current.isValid() && row.isValid() && row.top() >= 0 &&
                             row.bottom() <= tree->viewport()->height() &&
                             row.left() < tree->viewport()->width() && row.right() > 0;
        write(QStringLiteral("path=%1\npathrow=%2\n")
                  .arg(current.data(Qt::UserRole + 1).toString(),
                       inSight ? QStringLiteral("in sight") : QStringLiteral("out of sight")));
        // Posted, so the dialog closes after this callback has returned; with `dialog` as context
        // the key is dropped if the dialog is gone by then.
        QTimer::singleShot(0, dialog,
                           [dialog] { QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape); });
    });
    timer.start(50);
    if (auto *item = main->findChild<QAction *>(QStringLiteral("Picturepath1")))
        item->trigger(); // returns when the dialog has closed
    else
        write(QStringLiteral("missing item Picturepath1\n"));
}

void identifyEnter(QWidget *main) {
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main, 5000))
        write(QStringLiteral("the main window did not become active\n"));
    // `tick` counts the keys sent before Enter, then starts again from 0 to time the wait for the
    // record window.
    int tick = 0;
    bool entered = false;
    bool recordSeen = false;
    tickUntilDone(
        [main] { QTest::keyClick(main->windowHandle(), Qt::Key_I, Qt::ControlModifier); },
        [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || !window->isVisible())
                return !entered || !recordSeen;
            if (window->objectName() == QLatin1String("Pollen")) {
                auto *name = window->findChild<QLineEdit *>(QStringLiteral("EditEng_name"));
                write(QStringLiteral("record=%1\n").arg(name ? name->text() : QStringLiteral("?")));
                recordSeen = true;
                window->close();
                return true;
            }
            if (window->objectName() != QLatin1String("Identify"))
                return true;
            // Back on the identification: either the record window has been and gone, or 41 ticks,
            // about two seconds, passed after Enter without one.
            if (recordSeen || (entered && ++tick > 40)) {
                if (!recordSeen)
                    write(QStringLiteral("record=none\n"));
                recordSeen = true;
                window->close();
                return false;
            }
            if (entered)
                return true;
            QWindow *keys = window->windowHandle();
            // One key a tick, so each is handled before the next: End at 0, Up at 1 to 5, Space at
            // 6.
            if (tick == 0)
                QTest::keyClick(keys, Qt::Key_End);
            else if (tick <= 5)
                QTest::keyClick(keys, Qt::Key_Up);
            else if (tick == 6)
                QTest::keyClick(keys, Qt::Key_Space);
            else {
                auto *view =
                    window->findChild<QAbstractItemView *>(QStringLiteral("IdentifyResults"));
                // From tick 7 the candidates are awaited; if there are still none at tick 60,
                // Enter is sent all the same.
                if (view && view->model()->rowCount() == 0 && tick < 60) {
                    ++tick;
                    return true;
                }
                entered = true;
                tick = 0;
                // Posted: the record window's loop then runs with this timer going.
                QTimer::singleShot(0, window, [keys] { QTest::keyClick(keys, Qt::Key_Return); });
                return true;
            }
            ++tick;
            return true;
        },
        30000);
}

} // namespace

// True means the name was known, even if the step could only write that something was missing.
bool runQueryProbeStep(QWidget *main, const QString &step) {
    if (step == QLatin1String("picturepath"))
        picturePath(main);
    else if (step == QLatin1String("identifyenter"))
        identifyEnter(main);
    else
        return false;
    return true;
}
