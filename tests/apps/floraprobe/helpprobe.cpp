// F1 in the program's windows and the help window's keys, all through the window system as a
// user's keys come; one step a tick, so every key is handled before the next.
#include "helpprobe.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace probe {

namespace {

// Opens and closes the file for each line, so what was written before a hang or crash is already
// out. If the file can't be opened the line is dropped without a word.
void write(const QString &text) {
    QFile out(qEnvironmentVariable("FLORASTA_PROBE_OUT"));
    if (out.open(QIODevice::Append))
        out.write(text.toUtf8());
}

QTextBrowser *helpWindow() {
    // Looks afresh on each call, so null covers a help window that is hidden or closed as well as
    // one that never opened.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible())
            return qobject_cast<QTextBrowser *>(w);
    return nullptr;
}

void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Queued, not sent at once: press returns before the key is handled, and the caller must let
    // events run to see its effect. With the window as context, the key is dropped if the window
    // is destroyed first.
    QTimer::singleShot(0, window, [window, key, modifiers] {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    });
}

// Works a window once it is active: F1, then the help window's Esc, then closes the window.
class F1Step : public QObject {
public:
    F1Step(QWidget *main, bool ownWindow)
        : m_main(main)
        , m_ownWindow(ownWindow) {
        connect(&m_timer, &QTimer::timeout, this, &F1Step::tick);
        // The timer runs from construction, so the step must exist before the command that opens a
        // modal window; the ticks then come from that window's own event loop.
        m_timer.start(50);
    }
    bool done() const { return m_done; }

private:
    // Null means the item's window is not open yet, and tick then waits for the next round.
    QWidget *target() const {
        if (!m_ownWindow)
            return m_main;
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal != m_main && modal->objectName() != QLatin1String("HelpWindow")
                   ? modal
                   : nullptr;
    }

    void tick() {
        // 200 ticks of 50 ms give about 10 seconds, less than the 20 of waitFor, so a stuck step
        // normally ends here with its stage reported.
        if (++m_ticks > 200) {
            write(QStringLiteral("f1 not worked through: stage %1\n").arg(m_stage));
            finish();
            return;
        }
        // Only stage 0 searches. Later stages keep to the window that got F1, and the QPointer
        // turns null if that window is destroyed.
        QWidget *window = m_stage == 0 ? target() : m_window.data();
        if (!window || !window->isVisible()) {
            if (m_stage > 0)
                finish();
            return;
        }
        QTextBrowser *help = helpWindow();
        switch (m_stage) {
        case 0:
            // Without a window manager the main window may not get the focus back from a
            // window closed before; its key still comes to it.
            if (m_ownWindow && !window->isActiveWindow())
                return;
            m_window = window;
            press(window, Qt::Key_F1);
            m_stage = 1;
            break;
        case 1:
            // Esc goes to the help window, so it has to be active first, not merely shown.
            if (!help || !help->isActiveWindow())
                return;
            write(
                QStringLiteral("f1=%1:%2\n").arg(window->objectName(), help->source().fileName()));
            press(help, Qt::Key_Escape);
            m_stage = 2;
            break;
        case 2:
            if (help)
                return;
            write(QStringLiteral("closed=%1\n").arg(window->objectName()));
            finish();
            break;
        }
    }

    void finish() {
        m_timer.stop();
        // Closing the item's modal window is what lets trigger return in pressF1In. The main
        // window is left open for later steps.
        if (m_ownWindow && m_window && m_window->isVisible())
            m_window->close();
        m_done = true;
    }

    QWidget *m_main;
    bool m_ownWindow;
    QPointer<QWidget> m_window;
    QTimer m_timer;
    int m_ticks = 0;
    int m_stage = 0;
    bool m_done = false;
};

void waitFor(const F1Step &step) {
    // For the main window this loop is what makes the timer tick. After a modal window the step is
    // usually done already and the loop ends at once.
    QDeadlineTimer deadline(20000);
    while (!step.done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

void pressF1In(QWidget *main, const QString &item) {
    const bool ownWindow = item != main->objectName();
    F1Step step(main, ownWindow);
    if (ownWindow) {
        auto *action = main->findChild<QAction *>(item);
        if (!action) {
            write(QStringLiteral("missing item %1\n").arg(item));
            return;
        }
        action->trigger(); // returns when the window has closed
    }
    waitFor(step);
}

void walkHelpHistory(QWidget *main) {
    // One deadline serves all the waits below, so a slow start leaves less time for the later
    // ones.
    QDeadlineTimer deadline(20000);
    const auto waitUntil = [&](auto ready) {
        while (!ready() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return ready();
    };
    press(main, Qt::Key_F1);
    if (!waitUntil([] { return helpWindow() && helpWindow()->isActiveWindow(); })) {
        write(QStringLiteral("help=missing\n"));
        return;
    }
    QPointer<QTextBrowser> help = helpWindow();
    // A link followed, as a click on it does.
    help->setSource(help->source().resolved(QUrl(QStringLiteral("keys.html"))));
    // Gives an empty name once the help window is destroyed, so the lambdas below can call it at
    // any time.
    const auto shown = [&] { return help ? help->source().fileName() : QString(); };
    press(help, Qt::Key_Left, Qt::AltModifier);
    // Only the first wait stops the walk. If this one runs out, the next line still reports the
    // page shown, here keys.html.
    waitUntil([&] { return shown() != QLatin1String("keys.html"); });
    write(QStringLiteral("back=%1\n").arg(shown()));
    press(help, Qt::Key_Right, Qt::AltModifier);
    waitUntil([&] { return shown() == QLatin1String("keys.html"); });
    write(QStringLiteral("forward=%1\n").arg(shown()));
    press(help, Qt::Key_W, Qt::ControlModifier);
    waitUntil([&] { return !helpWindow(); });
    write(helpWindow() ? QStringLiteral("help=open\n") : QStringLiteral("help=closed\n"));
}

} // namespace probe
