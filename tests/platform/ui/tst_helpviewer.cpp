/*
 * Drives the help window as a user would, against three small pages written once into a temporary
 * folder. The tests open help directly, or press F1 in a window whose page was named with
 * setHelpPage, then look for the help window among the application's top-level widgets and compare
 * the page it shows. The F1 handling is installed once for the whole run, with a callback that
 * gives the help file's path. Since the help window belongs to the program and not to a test, it
 * is closed after each one.
 */
#include "platform/ui/helpviewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

using namespace florasta::platform;

namespace {

// Finds the help window by its object name. A closed window may still exist while hidden, so only
// a visible one counts, and null means that no help is on screen.
QTextBrowser *helpWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible())
            return qobject_cast<QTextBrowser *>(w);
    return nullptr;
}

// The file name with its anchor, if there is one, so that b.html and b.html#later differ; the
// temporary folder's path is left out.
QString shownPage(const QTextBrowser *help) {
    const QUrl source = help->source();
    return source.fragment().isEmpty() ? source.fileName()
                                       : source.fileName() + u'#' + source.fragment();
}

// Counts the mouse presses that reach the widget it is installed on. A press that is dropped
// because a modal window blocks its target never gets this far.
struct PressCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++count;
        // False lets the event go on to the widget, so the counting changes nothing in how it
        // behaves.
        return false;
    }
};

// A window with a box to type in, which has the focus as a user's window would.
struct Window {
    explicit Window(QWidget *owner = nullptr)
        : dialog(owner) {
        auto *layout = new QVBoxLayout(&dialog);
        edit = new QLineEdit(&dialog);
        layout->addWidget(edit);
        dialog.show();
        edit->setFocus();
    }
    QDialog dialog;
    QLineEdit *edit = nullptr;
};

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("help/pollen")));
        // Each page also has an anchor called "later" for the row that opens b.html#later.
        // index.html has to be among them, as the contents are what F1 falls back to.
        for (const char *name : {"index.html", "a.html", "b.html"}) {
            QFile page(dir.filePath(QStringLiteral("help/pollen/") + QLatin1String(name)));
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write("<html><head><title>" + QByteArray(name) + "</title></head><body>" +
                       QByteArray(name) + "<p><a id=\"later\" name=\"later\">Later</a></p>" +
                       "</body></html>");
        }
        // The callback captures this and reads dir when it runs, so it must not be called once the
        // test object is gone.
        installHelpKey([this] { return helpFile(); });
    }
    // Runs after each test function and each data row, even a failed one. A window left open would
    // be taken by helpWindow() for the next test's own, and would bring its history along.
    void cleanup() { closeHelp(); }

    // A modal window blocks every other window; help opened over it must still take the user's
    // keys and clicks, and outlive it.
    void helpOverAModalWindowCanBeUsed() {
        // On the heap, because it is deleted halfway through the test while the help window has to
        // live on.
        auto *modal = new QDialog;
        modal->setWindowModality(Qt::ApplicationModal);
        modal->show();
        QVERIFY(QTest::qWaitForWindowActive(modal));

        showHelpContents(helpFile());
        // If the help window were destroyed along with the modal one, this pointer would turn null
        // and the check below would fail cleanly instead of reading freed memory.
        QPointer<QTextBrowser> help = helpWindow();
        QVERIFY(help);
        QTRY_COMPARE(QApplication::activeWindow(), help.data());
        PressCounter presses;
        // A text browser gets its mouse events on the viewport, not on its outer widget, so the
        // filter goes there.
        help->viewport()->installEventFilter(&presses);
        // Through the window, as the system delivers it, so that a blocked window drops it.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                          help->viewport()->mapTo(help, QPoint(10, 10)));
        QCOMPARE(presses.count, 1);

        modal->close();
        delete modal;
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // Qt deletes children with their parent, so having none is what lets the help window
        // outlive the window it was opened over.
        QVERIFY(!help->parentWidget());
    }

    void f1OpensThePageOfTheFocusedWindow_data() {
        // ownerPage is the page named for the outer window and windowPage that of the inner one,
        // where F1 is pressed; an empty text means that none is named.
        QTest::addColumn<QString>("ownerPage");
        QTest::addColumn<QString>("windowPage");
        QTest::addColumn<QString>("shown");
        QTest::addRow("its own page")
            << QString() << QStringLiteral("a.html") << QStringLiteral("a.html");
        QTest::addRow("at an anchor")
            << QString() << QStringLiteral("b.html#later") << QStringLiteral("b.html#later");
        QTest::addRow("its own before its owner's")
            << QStringLiteral("a.html") << QStringLiteral("b.html") << QStringLiteral("b.html");
        QTest::addRow("a window naming none: its owner's")
            << QStringLiteral("b.html") << QString() << QStringLiteral("b.html");
        QTest::addRow("no page anywhere: the contents")
            << QString() << QString() << QStringLiteral("index.html");
        // gone.html is not among the pages written in initTestCase.
        QTest::addRow("a page that is missing: the contents")
            << QString() << QStringLiteral("gone.html") << QStringLiteral("index.html");
        QTest::addRow("a name outside the folder: the contents")
            << QString() << QStringLiteral("../help/pollen/a.html") << QStringLiteral("index.html");
    }

    void f1OpensThePageOfTheFocusedWindow() {
        QFETCH(QString, ownerPage);
        QFETCH(QString, windowPage);
        QFETCH(QString, shown);
        Window owner;
        if (!ownerPage.isEmpty())
            setHelpPage(&owner.dialog, ownerPage);
        // Declared after owner and so destroyed before it. The other way round, the owner would
        // try to delete a child dialog that lives on the stack.
        Window window(&owner.dialog);
        if (!windowPage.isEmpty())
            setHelpPage(&window.dialog, windowPage);
        QVERIFY(QTest::qWaitForWindowExposed(&window.dialog));

        // The key goes to the text box, so the page has to be found from the focused widget
        // outwards: its own window first, then that window's owner, then the contents.
        QTest::keyClick(window.edit, Qt::Key_F1);
        QTextBrowser *help = helpWindow();
        QVERIFY(help);
        QCOMPARE(shownPage(help), shown);
        QVERIFY(window.edit->text().isEmpty());
    }

    // A window's own F1 shortcut (the main window's topic) is not overruled.
    void aWindowsOwnF1ShortcutWins() {
        Window window;
        setHelpPage(&window.dialog, QStringLiteral("a.html"));
        int own = 0;
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F1), &window.dialog);
        connect(shortcut, &QShortcut::activated, this, [&own] { ++own; });
        // A QShortcut fires only while its window is active, so waiting for the window to be
        // exposed would not be enough here.
        QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
        QTest::keyClick(window.edit, Qt::Key_F1);
        // Both checks are needed: the shortcut ran exactly once, and no help window was opened
        // besides.
        QCOMPARE(own, 1);
        QVERIFY(!helpWindow());
    }

    // Back, forward and the contents, by key and by button; each button says its key.
    void backAndForward() {
        showHelpPage(helpFile(), QStringLiteral("a.html"));
        QPointer<QTextBrowser> help = helpWindow();
        QVERIFY(help);
        auto *back = help->findChild<QAbstractButton *>(QStringLiteral("HelpBack"));
        auto *forward = help->findChild<QAbstractButton *>(QStringLiteral("HelpForward"));
        auto *contents = help->findChild<QAbstractButton *>(QStringLiteral("HelpContents"));
        QVERIFY(back && forward && contents);
        // The buttons sit above the page, never over its text.
        const QWidget *bar = back->parentWidget();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->geometry().bottom() < help->viewport()->geometry().top());
        QVERIFY(bar->geometry().width() >= help->viewport()->width());
        QCOMPARE(back->toolTip(), QStringLiteral("Back (Alt+Left)"));
        QCOMPARE(forward->toolTip(), QStringLiteral("Forward (Alt+Right)"));
        QCOMPARE(contents->toolTip(), QStringLiteral("Contents (Alt+Home)"));
        // A window just opened has a single page in its history, so there is nowhere to go in
        // either direction.
        QVERIFY(!back->isEnabled());
        QVERIFY(!forward->isEnabled());

        // Shown in the same window, this page becomes the second step of the history: a, b. Back
        // then leads to a, and forward to b again.
        showHelpPage(helpFile(), QStringLiteral("b.html"));
        QCOMPARE(helpWindow(), help.data()); // one help window, its history kept
        QVERIFY(back->isEnabled());
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(shownPage(help), QStringLiteral("a.html"));
        QVERIFY(forward->isEnabled());
        QTest::keyClick(help, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(shownPage(help), QStringLiteral("b.html"));

        // The key has to work with the focus on a button too, not only in the text. The contents
        // are added as a new step, a, b, index, so the back button leads to b and the forward
        // button to index.
        back->setFocus();
        QTest::keyClick(back, Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(shownPage(help), QStringLiteral("index.html"));
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(shownPage(help), QStringLiteral("b.html"));
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(shownPage(help), QStringLiteral("index.html"));
        // Goes back to b.html first; otherwise the contents would already be showing and the click
        // on their button would prove nothing.
        QTest::mouseClick(back, Qt::LeftButton);
        QTest::mouseClick(contents, Qt::LeftButton);
        QCOMPARE(shownPage(help), QStringLiteral("index.html"));
    }

    // The words follow the language the program hands over, also on an open window.
    void textsFollowTheLanguage() {
        showHelpContents(helpFile());
        QTextBrowser *help = helpWindow();
        QVERIFY(help);
        // In the order back, forward, contents. The open window has to take the new words at once,
        // and the tooltip is put together from the word and its key.
        setHelpTexts(
            {QStringLiteral("Tilbage"), QStringLiteral("Frem"), QStringLiteral("Indhold")});
        auto *back = help->findChild<QAbstractButton *>(QStringLiteral("HelpBack"));
        QCOMPARE(back->accessibleName(), QStringLiteral("Tilbage"));
        QCOMPARE(back->toolTip(), QStringLiteral("Tilbage (Alt+Left)"));
        // A window opened afresh must have the new words as well, not only the one that was open
        // when they were set.
        closeHelp();
        showHelpContents(helpFile());
        QCOMPARE(helpWindow()
                     ->findChild<QAbstractButton *>(QStringLiteral("HelpForward"))
                     ->accessibleName(),
                 QStringLiteral("Frem"));
        // The texts outlive the window, so cleanup() does not undo them; they are reset here for
        // the tests that follow.
        setHelpTexts({});
    }

    void keysCloseIt_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::addRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void keysCloseIt() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        showHelpPage(helpFile(), QStringLiteral("a.html"));
        QPointer<QTextBrowser> help = helpWindow();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Closing may hide the window or delete it, now or a little later. The pointer is tested
        // first, as it turns null on deletion.
        QTRY_VERIFY(!help || !help->isVisible());
    }

private:
    // No such file is ever written: its name leads to the folder help/pollen/ beside it, which
    // holds the pages.
    QString helpFile() const { return dir.filePath(QStringLiteral("help/pollen.hlp")); }

    QTemporaryDir dir;
};

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
