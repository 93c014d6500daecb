/*
 * Drives two menu commands and reads the window title from inside the running program, reporting
 * through the caller's write. A command blocks until its modal window closes, so whileModal starts
 * a timer first and the window is worked from its ticks. allPlants takes one step a tick and keeps
 * its place in a counter, while newAtlas does all its work in the first tick that finds the
 * dialog. Until the expected window is up, a tick does nothing and the next one looks again.
 * writeTitle has no modal loop to rely on and processes events itself.
 */
#include "atlasprobe.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace floraprobe {

namespace {

void trigger(QWidget *main, const char *item, const Write &write) {
    if (auto *action = main->findChild<QAction *>(QLatin1String(item)))
        action->trigger();
    else
        write(QStringLiteral("missing item %1\n").arg(QLatin1String(item)));
}

// Runs `work` on each tick of the event loop that the command's modal window runs, until it
// returns true; the command itself returns when its window has closed.
void whileModal(QWidget *main, const char *item, std::function<bool()> work, const Write &write) {
    QTimer timer;
    bool done = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The command may run on after the work is done, as when a question follows newAtlas's
        // dialog; work must not start again then.
        if (!done)
            done = work();
    });
    // Has to come before trigger, which does not return while the window is open.
    timer.start(50);
    trigger(main, item, write);
    // Also reached when the item is missing, so that case writes two lines.
    if (!done)
        write(QStringLiteral("%1 not worked through\n").arg(QLatin1String(item)));
}

} // namespace

void writeTitle(QWidget *main, const Write &write) {
    // A closing bracket is taken as the sign that the count is there; after 5 seconds the title is
    // written as it stands.
    QDeadlineTimer deadline(5000);
    while (!main->windowTitle().endsWith(u')') && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    write(QStringLiteral("title=%1\n").arg(main->windowTitle()));
}

void allPlants(QWidget *main, const QString &typed, const Write &write) {
    int tick = 0;
    whileModal(
        main, "AllPlants1",
        [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() != QLatin1String("Pollen") ||
                !window->isVisible() || !window->isActiveWindow())
                return false;
            auto *list = window->findChild<QAbstractItemView *>(QStringLiteral("ListBox10"));
            if (!list) {
                // Closing the window lets the command return, and true keeps whileModal from
                // reporting the same failure again.
                write(QStringLiteral("missing ListBox10\n"));
                window->close();
                return true;
            }
            // Counts only ticks that found the window and its list, so a slow opening skips no
            // step.
            switch (tick++) {
            case 0:
                write(
                    QStringLiteral("list=%1\nrows=%2\nfirst=%3\ntip=%4\n")
                        .arg(list->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                        .arg(list->model()->rowCount())
                        .arg(list->model()->index(0, 0).data().toString(),
                             // the hint itself; the keys that step the list follow it
                             list->toolTip().section(u'\n', 0, 0)));
                list->setFocus(Qt::TabFocusReason);
                return false;
            case 1:
                // Through the window system, as a user's keys reach the list.
                for (const QChar c : typed) {
                    // Letter key codes equal the capital's code point: "r" gives Key_R (0x52),
                    // while the text sent stays "r".
                    const auto key = Qt::Key(c.toUpper().unicode());
                    QTest::sendKeyEvent(QTest::Click, window->windowHandle(), key, QString(c),
                                        Qt::NoModifier);
                }
                return false;
            case 2:
                // Read a tick after the typing, once the list has had the event loop to react;
                // with no current item, found= stays empty.
                write(QStringLiteral("found=%1\n").arg(list->currentIndex().data().toString()));
                QTest::keyClick(window->windowHandle(), Qt::Key_Return);
                return false;
            default:
                if (auto *name = window->findChild<QLineEdit *>(QStringLiteral("EditEng_name")))
                    write(QStringLiteral("record=%1\n").arg(name->text()));
                window->close();
                return true;
            }
        },
        write);
}

void newAtlas(QWidget *main, const QString &folder, const Write &write) {
    whileModal(
        main, "NewAtlas1",
        [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return false;
            write(QStringLiteral("folder dialog: %1\n").arg(dialog->windowTitle()));
            // Typed, as a user does.
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(folder);
            // Queued, so this tick ends and done is set before the dialog closes; called by name
            // because QFileDialog::accept is protected.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            return true;
        },
        write);
}

} // namespace floraprobe
