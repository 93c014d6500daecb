/*
 * Runs one keyboard step against the program's windows and appends what it saw to the probe's
 * output. run picks the step by its prefix. For a step inside a modal window it first sets a
 * polling timer with whenShown and then opens the window, so the work is done from that window's
 * event loop while the opening command is still waiting. The work sends keys to the window and
 * reads back popups, captions, text or titles, closing menus before the next key. givenText stands
 * apart from this and only reads an action's caption.
 */
#include "keysteps.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace keysteps {

namespace {

void write(const QString &text) {
    // Opened and closed for each line, so lines written from nested event loops stay in the order
    // they were made.
    QFile out(qEnvironmentVariable("FLORASTA_PROBE_OUT"));
    if (out.open(QIODevice::Append))
        out.write(text.toUtf8());
}

bool waitUntil(const std::function<bool()> &done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met in the last round still counts as met.
    return done();
}

// Works `work` through the modal window named `name` once it is shown and has the keyboard,
// from that window's own event loop, then closes it. Call it before the command that opens the
// window: that command returns only when the window has closed.
void whenShown(const QString &name, std::function<void(QWidget *)> work) {
    // The timer has no parent and deletes itself on both ways out, after the work or at the
    // deadline.
    auto *poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(20000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, work, deadline] {
        QWidget *window = QApplication::activeModalWidget();
        if (deadline->hasExpired()) {
            write(QStringLiteral("window %1 not worked\n").arg(name));
            poll->deleteLater();
            return;
        }
        // Another modal window may be in front for a while; the timer keeps ticking until the
        // named one is active.
        if (!window || window->objectName() != name || !window->isVisible() ||
            !window->isActiveWindow())
            return;
        // Stopped before the work, which runs events itself: a further tick would otherwise start
        // the same work again inside the first.
        poll->stop();
        poll->deleteLater();
        work(window);
        window->close();
    });
    poll->start(50);
}

// Finds the letter after the first single ampersand, in upper case, or a null QChar if there is
// none. A doubled ampersand is a literal one and is skipped: in "R&&D &File" the pair at 1 and 2
// is passed over and the ampersand at 5 gives F.
QChar keyOf(const QString &caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&')
            ++i;
        else
            return caption[i + 1].toUpper();
    }
    return {};
}

QString nameOf(const QWidget *widget) {
    return widget ? widget->objectName() : QString();
}

QMenuBar *menuBarOf(QWidget *window) {
    // findChildren goes down into child windows too, so a bar counts only if its own window is
    // this one.
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        if (bar->window() == window)
            return bar;
    return nullptr;
}

// A popup that is already open is returned at once, so menus must be closed before the key whose
// popup is wanted.
QWidget *poppedUp(int ms) {
    waitUntil([] { return QApplication::activePopupWidget() != nullptr; }, ms);
    return QApplication::activePopupWidget();
}

// Esc on the menu, and once more on the bar that the menu hands the keyboard to.
void closeMenus(QWidget *window) {
    // Each Esc closes one level, so submenus take several. The limit of five keeps a popup that
    // ignores Esc from holding the step forever.
    for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
        QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    if (qobject_cast<QMenuBar *>(QApplication::focusWidget()))
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
}

void menuKeysOf(QWidget *window) {
    QMenuBar *bar = menuBarOf(window);
    if (!bar) {
        write(QStringLiteral("no menu bar in %1\n").arg(window->objectName()));
        return;
    }
    for (QAction *title : bar->actions()) {
        if (title->isSeparator() || !title->isVisible())
            continue;
        const QChar key = keyOf(title->text());
        QString line = QStringLiteral("key %1=").arg(title->objectName());
        if (key.isNull()) {
            write(line + QStringLiteral("none\n"));
            continue;
        }
        line += QStringLiteral("Alt+") + key + u':';
        // A title without a menu would run its command when pressed, so its key is reported but
        // not sent.
        if (!title->menu()) {
            write(line + QStringLiteral("command\n"));
            continue;
        }
        // The Qt::Key values of A to Z equal the upper-case character codes, which is why keyOf's
        // result can be cast directly.
        QTest::keyClick(window->windowHandle(), Qt::Key(key.unicode()), Qt::AltModifier);
        // No popup within two seconds, or one that is not a QMenu, gives null and is written as
        // "nothing".
        auto *menu = qobject_cast<QMenu *>(poppedUp(2000));
        write(line + (menu ? menu->objectName() : QStringLiteral("nothing")) + u'\n');
        if (menu) {
            for (QAction *item : menu->actions()) {
                if (item->isSeparator())
                    continue;
                const QChar itemKey = keyOf(item->text());
                write(QStringLiteral("item %1/%2=%3\n")
                          .arg(menu->objectName(), item->objectName(),
                               itemKey.isNull() ? QStringLiteral("none") : QString(itemKey)));
            }
        }
        closeMenus(window);
    }
    QTest::keyClick(window->windowHandle(), Qt::Key_F10);
    write(QStringLiteral("key F10=%1\n").arg(nameOf(poppedUp(2000))));
    closeMenus(window);
}

// A null control, or one of another kind, gives empty text, so altKeys then reports it as
// unchanged.
QString textOf(const QWidget *control) {
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentText();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    return {};
}

void altKeys(QWidget *window, const QString &letters) {
    // Held from before the keys, so both texts come from the same control even if the focus moves.
    // This shows whether an Alt letter ended up as typed text: "ab" turned into "abf" is written
    // as text=ab|abf.
    QPointer<QWidget> focus = QApplication::focusWidget();
    write(QStringLiteral("focus=%1\n").arg(nameOf(focus)));
    const QString before = textOf(focus);
    for (const QChar letter : letters) {
        QTest::keyClick(window->windowHandle(), Qt::Key(letter.toUpper().unicode()),
                        Qt::AltModifier);
        // A letter that opens nothing costs the full half second before "none" is written.
        QWidget *menu = poppedUp(500);
        write(QStringLiteral("alt+%1=%2\n")
                  .arg(letter, menu ? menu->objectName() : QStringLiteral("none")));
        closeMenus(window);
    }
    const QString after = textOf(focus);
    write(QStringLiteral("text=%1\n")
              .arg(after == before ? QStringLiteral("unchanged") : before + u'|' + after));
}

QString oneLine(QString tip) {
    // Keeps a tip of several lines on one line of the output.
    return tip.replace(u'\n', QStringLiteral(" / "));
}

// Writes the title before the first key and again after each one, so the output shows which record
// every key led to. With list set, the tip of the list is written as well.
void steps(QWidget *window, const QString &keys, bool list) {
    write(QStringLiteral("title=%1\n").arg(window->windowTitle()));
    auto *next = window->findChild<QToolButton *>(QStringLiteral("Next"));
    write(QStringLiteral("tip=%1\n").arg(next ? oneLine(next->toolTip()) : QString()));
    if (list) {
        auto *plants = window->findChild<QAbstractItemView *>(QStringLiteral("ListBox10"));
        write(QStringLiteral("listtip=%1\n").arg(plants ? oneLine(plants->toolTip()) : QString()));
    }
    for (const QString &key : keys.split(u',', Qt::SkipEmptyParts)) {
        // The comma separates the keys and so can't be one itself. Portable text means English key
        // names whatever the system language, and only the first combination of each entry is
        // pressed.
        const QKeyCombination pressed = QKeySequence(key, QKeySequence::PortableText)[0];
        QTest::keyClick(window->windowHandle(), pressed.key(), pressed.keyboardModifiers());
        QCoreApplication::processEvents();
        write(QStringLiteral("title=%1\n").arg(window->windowTitle()));
    }
}

void activate(QWidget *main) {
    // Without a window manager nothing gives the main window the keyboard, and a shortcut
    // reaches only the active window.
    main->activateWindow();
    // A failure is only reported; the step goes on and its later lines show what came of it.
    if (!QTest::qWaitForWindowActive(main, 5000))
        write(QStringLiteral("the main window did not become active\n"));
}

void trigger(QWidget *main, const char *item) {
    if (auto *action = main->findChild<QAction *>(QLatin1String(item)))
        action->trigger(); // returns when the window it opens has closed
    else
        write(QStringLiteral("missing item %1\n").arg(QLatin1String(item)));
}

void listSteps(QWidget *main, const QString &text, const QString &keys) {
    // Two waits are nested here: the search window's work sets the one for the record window.
    // Leaving this work early still closes the search window, since whenShown does that after the
    // work returns.
    whenShown(QStringLiteral("QuickSearch"), [text, keys](QWidget *search) {
        auto *edit = search->findChild<QLineEdit *>(QStringLiteral("QuickSearchEdit"));
        auto *view = search->findChild<QAbstractItemView *>(QStringLiteral("QuickSearchResults"));
        if (!edit || !view) {
            write(QStringLiteral("missing QuickSearchEdit or QuickSearchResults\n"));
            return;
        }
        QTest::keyClicks(edit, text);
        // The results may come some time after the typing, and Return needs a row to open.
        if (!waitUntil([view] { return view->model()->rowCount() > 0; }, 10000)) {
            write(QStringLiteral("no plants found for %1\n").arg(text));
            return;
        }
        // Must be set before Return, which does not come back until the record window has closed.
        whenShown(QStringLiteral("Pollen"), [keys](QWidget *record) { steps(record, keys, true); });
        QTest::keyClick(edit, Qt::Key_Return); // returns when the record window has closed
    });
    activate(main);
    QTest::keyClick(main->windowHandle(), Qt::Key_F, Qt::ControlModifier);
}

} // namespace

// True means only that the step's prefix is known; what went wrong within a step is told in the
// output.
bool run(QWidget *main, const QString &step) {
    // Takes all after the first colon, later colons included. "liststeps:rosa:Down,Up" leaves
    // "rosa:Down,Up", which is split below into the text "rosa" and the keys "Down,Up".
    const QString arg = step.section(u':', 1);
    if (step.startsWith(QLatin1String("menukeys:"))) {
        if (arg == QLatin1String("main")) {
            activate(main);
            menuKeysOf(main);
        } else {
            const bool record = arg == QLatin1String("record");
            // Any argument other than main or record leads to the PQuery window.
            whenShown(record ? QStringLiteral("Pollen") : QStringLiteral("PQuery"), menuKeysOf);
            trigger(main, record ? "Edit1" : "Search1");
        }
    } else if (step.startsWith(QLatin1String("altkeys:"))) {
        whenShown(QStringLiteral("Pollen"), [arg](QWidget *record) { altKeys(record, arg); });
        trigger(main, "Edit1");
    } else if (step.startsWith(QLatin1String("stepkeys:"))) {
        whenShown(QStringLiteral("Pollen"), [arg](QWidget *record) { steps(record, arg, false); });
        trigger(main, "Edit1");
    } else if (step.startsWith(QLatin1String("liststeps:"))) {
        listSteps(main, arg.section(u':', 0, 0), arg.section(u':', 1));
    } else {
        return false;
    }
    return true;
}

// The stored givenText counts only while keyedText still equals the current text. With given
// "Edit" and keyed "&Edit", an action showing "&Edit" gives "Edit"; once its text is set to
// "&Open", that newer text is returned as it is. Without a givenText the current text is returned
// too.
QString givenText(const QAction *action) {
    const QVariant given = action->property("givenText");
    const QVariant keyed = action->property("keyedText");
    return given.isValid() && keyed.toString() == action->text() ? given.toString()
                                                                 : action->text();
}

} // namespace keysteps
