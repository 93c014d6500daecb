/*
 * Checks how captions get their & access keys. withAccessKeys is fed lists of captions together
 * with keys already taken, accessKey reads the key back out of one caption, and keepAccessKeys is
 * tried on real menu bars, where it has to go on choosing keys while texts change and items are
 * added. The last test sends key presses to a shown window to see that the chosen keys open the
 * right menus.
 */
#include "platform/ui/accesskeys.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace florasta::platform;

class tst_AccessKeys : public QObject {
    Q_OBJECT

private slots:
    void chosenKeys_data();
    void chosenKeys();
    void keyOfACaption_data();
    void keyOfACaption();
    void menusKeepTheirKeysThroughALanguageChange();
    void barTitlesKeepClearOfTheWindowsButtons();
    void keysOpenTheMenus_data();
    void keysOpenTheMenus();
};

void tst_AccessKeys::chosenKeys_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QStringList>("keyed");
    // The values are streamed in the order of the columns above, not of the parameters: taken is
    // second in the row but last here, so that rows without it can leave it out.
    const auto row = [](const char *name, QStringList captions, QStringList keyed,
                        const QString &taken = {}) {
        QTest::newRow(name) << captions << taken << keyed;
    };
    row("first letters", {"File", "Databases", "Tools", "Help"},
        {"&File", "&Databases", "&Tools", "&Help"});
    // P is gone, so the start of "set" is tried before the other letters of "Printer".
    row("a clash takes the start of the next word", {"Print query", "Printer set up"},
        {"&Print query", "Printer &set up"});
    // With S taken, Search moves on to e and Sort to o.
    row("a clash with one word takes the next free letter", {"Save", "Search", "Sort"},
        {"&Save", "S&earch", "S&ort"});
    row("letter case makes no other key", {"data", "Databases"}, {"&data", "D&atabases"});
    // The s given in the second caption is reserved before any key is chosen, so Search loses it
    // although it comes first in the list. Search then takes e, which leaves x for Exit.
    row("a given key stays, and no other takes it", {"Search", "Honey &samples...", "Exit"},
        {"S&earch", "Honey &samples...", "E&xit"});
    // Both given keys are E and neither is changed; Export has to pass over E and takes x.
    row("given keys that clash stay as given", {"&Edit", "&Exit", "Export"},
        {"&Edit", "&Exit", "E&xport"});
    row("&& is text and no key", {"Salt && pepper", "Sugar"}, {"&Salt && pepper", "S&ugar"});
    // The result reads as an escaped ampersand followed by the key C; Cut then finds C taken and
    // moves on to u.
    row("a word after && starts a word", {"&&Co", "Cut"}, {"&&&Co", "C&ut"});
    row("a lone & is escaped", {"Salt & pepper"}, {"&Salt && pepper"});
    // The second caption finds å taken by Åbn and goes to the m that starts its next word.
    row("Danish letters", {"Åbn", "åben mappe"}, {"&Åbn", "åben &mappe"});
    row("Danish letters clash without regard to case", {"øl", "Øst"}, {"&øl", "Ø&st"});
    // The 1 is taken by the first caption, so the second gets its first 0.
    row("digits are keys too", {"1:1", "100 %"}, {"&1:1", "1&00 %"});
    // A and B are both taken when the third caption is reached; it stays without a key rather than
    // doubling one.
    row("no free letter: no key", {"Ab", "Ba", "AB"}, {"&Ab", "&Ba", "AB"});
    row("nothing to take", {"", "...", "-"}, {"", "...", "-"});
    // The taken key is a lower-case f, yet it keeps File off its capital F: taken keys are
    // compared without regard to case as well.
    row("keys the window uses elsewhere are left to it", {"File", "Help"}, {"F&ile", "&Help"},
        QStringLiteral("f"));
}

void tst_AccessKeys::chosenKeys() {
    QFETCH(QStringList, captions);
    QFETCH(QString, taken);
    QFETCH(QStringList, keyed);
    QSet<QChar> keys;
    for (const QChar c : taken)
        keys.insert(c);
    QCOMPARE(withAccessKeys(captions, keys), keyed);
}

void tst_AccessKeys::keyOfACaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::addRow("in the middle") << "E&xit"
                                   << "X";
    QTest::addRow("none") << "Exit"
                          << "";
    QTest::addRow("escaped ampersand") << "A && B"
                                       << "";
    // The pair && is read as text first, so the single & that follows is the one that marks the
    // key.
    QTest::addRow("after an escaped ampersand") << "A && &B"
                                                << "B";
    // No character follows the &, so there is nothing to be the key.
    QTest::addRow("at the end") << "Exit&"
                                << "";
    // The key comes back in upper case, here å as Å.
    QTest::addRow("a Danish letter") << "&åbn"
                                     << "Å";
}

void tst_AccessKeys::keyOfACaption() {
    QFETCH(QString, caption);
    QFETCH(QString, key);
    const QChar found = accessKey(caption);
    // A null QChar has to be turned into an empty string by hand: QString(QChar()) holds one null
    // character and would not equal the empty text expected for "no key".
    QCOMPARE(found.isNull() ? QString() : QString(found), key);
}

// Texts set anew, as a language put in force sets them, get keys chosen for the new texts;
// the caption as given stays readable.
void tst_AccessKeys::menusKeepTheirKeysThroughALanguageChange() {
    QMainWindow window;
    QMenuBar *bar = window.menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("File"));
    QAction *exit = file->addAction(QStringLiteral("Exit"));
    QAction *export1 = file->addAction(QStringLiteral("E&xport to CSV..."));
    QMenu *tools = bar->addMenu(QStringLiteral("Tools"));
    keepAccessKeys(bar);
    QCOMPARE(file->title(), QStringLiteral("&File"));
    QCOMPARE(tools->title(), QStringLiteral("&Tools"));
    QCOMPARE(exit->text(), QStringLiteral("&Exit"));

    file->setTitle(QStringLiteral("Filer"));
    tools->setTitle(QStringLiteral("Funktioner"));
    exit->setText(QStringLiteral("Afslut"));
    export1->setText(QStringLiteral("E&ksportér til CSV..."));
    QCOMPARE(file->title(), QStringLiteral("&Filer"));
    // Filer holds F on the bar, so Funktioner moves on to u.
    QCOMPARE(tools->title(), QStringLiteral("F&unktioner"));
    QCOMPARE(exit->text(), QStringLiteral("&Afslut"));
    QCOMPARE(export1->text(), QStringLiteral("E&ksportér til CSV..."));
    // The title itself now carries the &, so the caption as it was set is kept in a property, for
    // a menu on its menuAction().
    QCOMPARE(tools->menuAction()->property("givenText").toString(), QStringLiteral("Funktioner"));

    // An item added later is keyed too, and clear of the others.
    QAction *about = file->addAction(QStringLiteral("Afbryd"));
    // Afslut holds A, so f is next. That Filer uses F on the bar does not matter: the items of a
    // menu are keyed apart from the bar's titles.
    QCOMPARE(about->text(), QStringLiteral("A&fbryd"));
}

void tst_AccessKeys::barTitlesKeepClearOfTheWindowsButtons() {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QMenuBar;
    layout->setMenuBar(bar);
    // Alt+F already belongs to this button in the same window, so File has to fall back to i. The
    // button is in place before keepAccessKeys is called.
    layout->addWidget(new QPushButton(QStringLiteral("&Find")));
    QMenu *file = bar->addMenu(QStringLiteral("File"));
    keepAccessKeys(bar);
    QCOMPARE(file->title(), QStringLiteral("F&ile"));
}

void tst_AccessKeys::keysOpenTheMenus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("opened");
    QTest::addRow("Alt+F") << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::AltModifier) << "File1";
    QTest::addRow("Alt+D") << int(Qt::Key_D) << Qt::KeyboardModifiers(Qt::AltModifier)
                           << "Databases1";
    QTest::addRow("Alt+Å") << int(Qt::Key_Aring) << Qt::KeyboardModifiers(Qt::AltModifier)
                           << "Open1";
    QTest::addRow("F10: the first menu") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << "File1";
}

// Through the window system, as a user's keys come.
void tst_AccessKeys::keysOpenTheMenus() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, opened);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    for (const char *title : {"File1", "Databases1", "Open1"}) {
        // The title drops the final digit and the object name keeps it: "File1" gives a menu
        // titled File that can still be found as File1 after its title has been given a key or
        // another text.
        QMenu *menu = window.menuBar()->addMenu(QString::fromLatin1(title).chopped(1));
        menu->setObjectName(QLatin1String(title));
        menu->addAction(QStringLiteral("Item"));
    }
    // Set apart from the loop because fromLatin1 would garble a UTF-8 Å. The object name stays
    // Open1, which is what the Alt+Å row expects.
    window.menuBar()->actions().last()->setText(QStringLiteral("Åbn"));
    keepAccessKeys(window.menuBar());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.windowHandle(), Qt::Key(key), modifiers);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(QApplication::activePopupWidget()->objectName(), opened);
    // An open popup grabs the keyboard and mouse, so it must be gone before the next row sends its
    // keys.
    QApplication::activePopupWidget()->close();
}

QTEST_MAIN(tst_AccessKeys)
#include "tst_accesskeys.moc"
