/*
 * Builds a small atlas for each test, opens the record window on it and checks the widgets, the
 * table's state and the stored rows. RecordsFixture supplies both the context the window is built
 * from and the table the window moves, so a test can step the table directly and read the effect
 * off the window. Changes to the context, the criteria files or the atlas file come before the
 * step that reads them. ScriptedDialogs plays the user: its modal callback runs in place of a
 * modal window, its queues give answers and file names, and it records what was shown.
 */
#include "recordsfixture.h"

#include "../engine/enginefixture.h"

#include "records/pendingedit.h"
#include "records/plantlistjump.h"
#include "records/tpollen.h"

#include "dbwidgets/dbcheckbox.h"
#include "dbwidgets/dbcombobox.h"
#include "dbwidgets/dbedit.h"
#include "dbwidgets/dbimage.h"
#include "dbwidgets/dbmemo.h"
#include "dbwidgets/dbnavigator.h"
#include "engine/field.h"
#include "lang/languagetable.h"
#include "support/scripteddialogs.h"
#include "support/widgets.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace florasta;
using namespace florasta::records;
using engine::Table;
using records::test::RecordsFixture;
using support::child;
using Dialogs = platform::Dialogs;

namespace {

// The order here fixes the record numbers: Heather is 1, Alder 2 and Birch 3. By plant name the
// order is Alder, Birch, Heather, so Birch is the third record under one order and the second
// under the other. The tests tell the two orders apart by this, so a new plant or another order
// changes the expected titles and jumps.
const QList<test::Plant> Plants = {
    {"Heather", "Calluna vulgaris", "Hedelyng"},
    {"Alder", "Alnus glutinosa", "Rødel"},
    {"Birch", "Betula pendula", "Vortebirk"},
};

// Reads the edit box and not the table's field, so a comparison also proves that the window
// followed the table to its record.
QString shownName(TPollen &window) {
    return child<dbwidgets::DBEdit>(window, "EditEng_name")->text();
}

QString shownBotanicName(TPollen &window) {
    return child<dbwidgets::DBEdit>(window, "Editbot_name")->text();
}

// Chooses a name of the shown plant list as a user does: a click on it, or Enter on it.
void choosePlant(TPollen &window, int row, bool byEnter = false) {
    // A mouse click goes to the viewport, because an item view takes its mouse events there and
    // visualRect gives viewport coordinates. The tests show the window before they call this, so
    // that the row has a place to be clicked. The Enter branch first makes the row current, which
    // by itself must not jump, and then presses Return on the list.
    auto *list = child<QListView>(window, "ListBox10");
    if (byEnter) {
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
        return;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
}

lang::LanguageTable danish() {
    lang::LanguageTable table;
    // QStringLiteral takes one literal, so the directory macro must itself expand to a string
    // literal that the preprocessor's output can join with the file name.
    table.loadFromFile(QStringLiteral(FLORASTA_LANG_SOURCE_DIR "/Wlang32.45"));
    return table;
}

} // namespace

// QtTest runs these slots in the order declared. A slot whose name ends in _data fills a table,
// and the test of the same name runs once for each of its rows. The class has no members and no
// init(), so each test builds its own fixture and nothing is handed from one test to the next
// through the object.
class TestTPollen : public QObject {
    Q_OBJECT

private slots:
    void menuModeShowsTheDataPageWithoutAList();
    void languageRows_data();
    void languageRows();
    void fixedTextsStayInEveryLanguage();
    void accessibleNamesFollowTheLabels();
    void focusOrder();
    void typingLimits_data();
    void typingLimits();
    void characteristicBoxesGetTheirCriteria();
    void eachBoxServesItsCharacteristic_data();
    void eachBoxServesItsCharacteristic();
    void onlyAnEnteredCharacteristicIsOfferedForTheList();
    void focusOpensOnTheBotanicName();
    void tabsShowTheirPages();
    void listButtonsToggle();
    void plantListEntryPointPositionsBeforeShowing();
    void titleFollowsTheRecordShown_data();
    void titleFollowsTheRecordShown();
    void jumpByPlantField_data();
    void jumpByPlantField();
    void jumpToANameNoRecordHas();
    void everyChoiceJumps_data();
    void everyChoiceJumps();
    void jumpFindsTheListedRecordOfASharedName();
    void jumpFailureIsShownAndTheRecordStays();
    void closingInEditStateKeepsTheEdit();
    void escapeDoesNotCloseTheWindow();
    void tableThatCannotBeOpened();
    void loadActsOnThePageShown();
    void stretchBelongsToItsPage();
    void dataPageStepsReadNoPictures();
    void pendingEditAtExit_data();
    void pendingEditAtExit();
};

// The window opened without a plant list shows the first record on the Data page, with the list
// and both of its buttons hidden.
void TestTPollen::menuModeShowsTheDataPageWithoutAList() {
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    QStringList seen;
    // Values are collected as text here and compared after the call, because QCOMPARE leaves its
    // function with a plain return, which a callback that returns int cannot contain.
    dialogs.modal = [&](QDialog *dialog) {
        auto &window = *qobject_cast<TPollen *>(dialog);
        // The order of these entries must match the expected list below. The flags use isHidden(),
        // which tells whether the widget itself was hidden; isVisible() would also be false for a
        // child whose window is not on screen.
        seen << window.windowTitle()
             << QString::number(child<QStackedWidget>(window, "Notebook1")->currentIndex())
             << QString::number(child<QTabBar>(window, "TabSet1")->currentIndex())
             << child<QTabBar>(window, "TabSet1")->tabText(0)
             << QString::number(child<QTabBar>(window, "TabSet1")->count())
             << QString::number(child<QListView>(window, "ListBox10")->isHidden())
             << QString::number(child<QToolButton>(window, "SpeedButton18")->isHidden())
             << QString::number(child<QToolButton>(window, "SpeedButton19")->isHidden())
             << shownName(window) << child<dbwidgets::DBEdit>(window, "Editbot_name")->text();
        return 0;
    };
    showRecordWindow(*f.context);
    QCOMPARE(seen, (QStringList{"Florasta - Heather - record 1 of 3", "0", "0", "Data", "5", "1",
                                "1", "1", "Heather", "Calluna vulgaris"}));
    QVERIFY(dialogs.messages().isEmpty());
    QVERIFY(f.table().isActive()); // the table stays open after the window
}

// Pairs each control with the language row it must show, once with a table of numbered rows and
// once with the Danish file. In the numbered table no two rows have the same text, so a control
// that takes the wrong row fails even where two rows of a real language happen to read alike.
void TestTPollen::languageRows_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property"); // text, toolTip or tab<n> or hint<n>
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("numbered"); // every row "row <n>", else the Danish file
    const char *labels[] = {"Label1", "Label2", "Label3", "Label4",  "Label5",  "Label6",
                            "Label7", "Label8", "Label9", "Label10", "Label12", "Label13"};
    // Matched with labels by position: Label3 takes row 381, and the other eleven run from 349 to
    // 359 without a gap. The loop below counts to 12, so a label added here needs its row and a
    // higher limit.
    const int labelRows[] = {349, 350, 381, 351, 352, 353, 354, 355, 356, 357, 358, 359};
    const std::pair<const char *, int> hints[] = {{"Editfin_name", 399},  {"Editbot_name", 398},
                                                  {"DBMemo1", 401},       {"ListBox10", 402},
                                                  {"SpeedButton18", 403}, {"SpeedButton19", 404}};
    for (const bool numbered : {false, true}) {
        const char *table = numbered ? "numbered" : "Danish";
        for (int i = 0; i < 12; ++i)
            QTest::addRow("%s %s", table, labels[i])
                << labels[i] << "text" << labelRows[i] << numbered;
        for (const auto &[name, row] : hints)
            QTest::addRow("%s hint of %s", table, name) << name << "toolTip" << row << numbered;
        // The button's number is carried in the property name and its row counts up from 157, so
        // hint3 expects row 160, the row the accessible name of the Last button is checked against
        // as well. The tabs below work the same way from row 364.
        for (int i = 0; i < 10; ++i)
            QTest::addRow("%s navigator hint %d", table, i)
                << "DBNavigator" << QStringLiteral("hint%1").arg(i) << 157 + i << numbered;
        for (int i = 0; i < 5; ++i)
            QTest::addRow("%s tab %d", table, i)
                << "TabSet1" << QStringLiteral("tab%1").arg(i) << 364 + i << numbered;
    }
}

void TestTPollen::languageRows() {
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(int, row);
    QFETCH(bool, numbered);
    RecordsFixture f(Plants);
    if (numbered) {
        QStringList rows;
        // Every built-in row gets its own text, so that no row a control asks for is left without
        // one.
        for (int i = 0; i < lang::LanguageTable::BuiltinRowCount; ++i)
            rows << QStringLiteral("row %1").arg(i);
        f.context->setLanguageTable(lang::LanguageTable(rows));
    } else {
        f.context->setLanguageTable(danish());
    }
    // The expected text comes from the context's own lookup, so the test pins which row a control
    // uses and not how that row is worded. The table must be set before this line and before the
    // window is built.
    const QString expected = f.context->text(row);
    TPollen window(*f.context);
    window.Assign_lang();
    QWidget *widget = window.findChild<QWidget *>(control);
    QVERIFY(widget);
    QString shown;
    // The number after the prefix picks the button or tab: "hint7" gives 7 after four characters,
    // "tab2" gives 2 after three. The exact names are tried first, and whatever is left over is
    // taken for a tab, so a new kind of property needs a branch above the last one.
    if (property == QLatin1String("text"))
        shown = qobject_cast<QLabel *>(widget)->text();
    else if (property == QLatin1String("toolTip"))
        shown = widget->toolTip().section(u'\n', 0, 0); // a line of keys may follow
    else if (property.startsWith(QLatin1String("hint")))
        shown = qobject_cast<dbwidgets::DBNavigator *>(widget)->hints().at(property.mid(4).toInt());
    else
        shown = qobject_cast<QTabBar *>(widget)->tabText(property.mid(3).toInt());
    QCOMPARE(shown, expected);
}

void TestTPollen::fixedTextsStayInEveryLanguage() {
    RecordsFixture f(Plants);
    f.context->setLanguageTable(danish());
    TPollen window(*f.context);
    window.Assign_lang();
    // The title does change with the language, which proves that the Danish table is in force and
    // that the English texts checked below stay by rule and not because no language was loaded.
    QCOMPARE(window.windowTitle(), QStringLiteral("Florasta - Heather - post 1 af 3"));
    QMenuBar *menu = child<QMenuBar>(window, "MainMenu1");
    QStringList top;
    for (QAction *action : menu->actions())
        top << action->text();
    // "File" as given, with the key the window chose for it.
    QCOMPARE(top, (QStringList{QStringLiteral("&File"), QStringLiteral("&Help")}));
    QCOMPARE(window.findChild<QAction *>(QStringLiteral("Exit1"))->text(), QStringLiteral("&Exit"));
    QCOMPARE(child<QToolButton>(window, "SpeedButton10")->toolTip(), QStringLiteral("Exit"));
    QCOMPARE(child<QLabel>(window, "Label14")->text(), QStringLiteral("P"));
    QCOMPARE(child<QLabel>(window, "Label15")->text(), QStringLiteral("N"));
    // Controls without a hint of their own show none.
    QCOMPARE(child<dbwidgets::DBEdit>(window, "EditEng_name")->toolTip(), QString());
    QCOMPARE(child<dbwidgets::DBComboBox>(window, "DBComboBox1")->toolTip(), QString());
}

void TestTPollen::accessibleNamesFollowTheLabels() {
    RecordsFixture f(Plants);
    TPollen window(*f.context);
    window.Assign_lang();
    QCOMPARE(child<dbwidgets::DBComboBox>(window, "DBComboBox8")->accessibleName(),
             QStringLiteral("Colour"));
    // Assign_lang is not called again after this, so the accessible names must follow a change of
    // language table on their own, in a window that is already built.
    f.context->setLanguageTable(danish());
    QCOMPARE(child<dbwidgets::DBComboBox>(window, "DBComboBox8")->accessibleName(),
             f.context->text(358));
    QCOMPARE(child<dbwidgets::DBEdit>(window, "EditEng_name")->accessibleName(),
             f.context->text(381));
    QCOMPARE(child<QListView>(window, "ListBox10")->accessibleName(), f.context->text(402));
    QCOMPARE(child<dbwidgets::DBNavigator>(window, "DBNavigator")
                 ->button(dbwidgets::DBNavigator::Last)
                 ->accessibleName(),
             f.context->text(160));
}

// Walks the focus chain from the botanic name box and expects the named, focusable controls in
// exactly this order. One more such control between two of them fails the test as surely as a
// missing one.
void TestTPollen::focusOrder() {
    RecordsFixture f(Plants);
    TPollen window(*f.context);
    window.Assign_lang();
    const QStringList expected = {"Editbot_name", "Editfin_name", "DBMemo1",     "ListBox10",
                                  "DBCheckBox1",  "DBCheckBox2",  "DBComboBox1", "DBComboBox2",
                                  "DBComboBox3",  "DBComboBox4",  "DBComboBox5", "DBComboBox6",
                                  "DBComboBox7",  "DBComboBox8",  "EditEng_name"};
    QWidget *widget = child<QWidget>(window, "Editbot_name");
    for (int i = 1; i < expected.size(); ++i) {
        widget = widget->nextInFocusChain();
        // Passes over widgets without a name and those that take no focus, which are not stops of
        // the order being checked. The chain is a ring, so a control missing from it shows up as a
        // wrong name and the walk never runs off the end.
        while (widget->objectName().isEmpty() || widget->focusPolicy() == Qt::NoFocus)
            widget = widget->nextInFocusChain();
        QCOMPARE(widget->objectName(), expected[i]);
    }
}

void TestTPollen::typingLimits_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("limit");
    QTest::addRow("plant name") << "Editfin_name" << 20;
    QTest::addRow("botanic name") << "Editbot_name" << 30;
    QTest::addRow("English name: the field's size") << "EditEng_name" << 30;
}

void TestTPollen::typingLimits() {
    QFETCH(QString, control);
    QFETCH(int, limit);
    // The one record has no names at all, so the boxes start empty and the length after typing is
    // the limit itself. Sixty characters are typed, more than the highest limit of 30.
    RecordsFixture f({{nullptr, nullptr, nullptr}});
    TPollen window(*f.context);
    window.Assign_lang();
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *edit = window.findChild<dbwidgets::DBEdit *>(control);
    edit->setFocus();
    QTest::keyClicks(edit, QString(60, u'x'));
    QCOMPARE(edit->text().size(), limit);
}

// Filling a box with its criteria must neither choose one of them for the record nor put the table
// into the edit state, or merely opening the window would leave a change to save.
void TestTPollen::characteristicBoxesGetTheirCriteria() {
    RecordsFixture f(Plants);
    TPollen window(*f.context);
    auto *colour = child<dbwidgets::DBComboBox>(window, "DBComboBox8");
    QVERIFY(colour->items().contains(QStringLiteral("Brown")));
    QCOMPARE(colour->currentText(), QString()); // the record has no colour
    QCOMPARE(f.table().state(), Table::State::Browse);
}

// Each row ties a box to a column and to a criteria file. The test proves the two ties apart, with
// a value found only in that column and a line found only in that file.
void TestTPollen::eachBoxServesItsCharacteristic_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("file");
    QTest::addRow("size") << "DBComboBox1"
                          << "Psize"
                          << "size44.txt";
    QTest::addRow("apertures") << "DBComboBox3"
                               << "apertures"
                               << "apret44.txt";
    QTest::addRow("exine") << "DBComboBox6"
                           << "exine"
                           << "exine44.txt";
    QTest::addRow("colour") << "DBComboBox8"
                            << "colour"
                            << "colou44.txt";
}

void TestTPollen::eachBoxServesItsCharacteristic() {
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(QString, file);
    RecordsFixture f(Plants);
    // Sets the column in all records, so whichever one the window opens on has the value. This and
    // the rewriting of the file must come before the window is built, which is when both are first
    // read.
    f.sql(QStringLiteral("UPDATE Floratab SET %1 = 'stored'").arg(column));
    QFile list(f.programDir.filePath(QStringLiteral("criteria/") + file));
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The line ends in CR LF and the item expected below has neither character. The stored value
    // is not among the items, so the box must also show a value its list does not offer.
    list.write("only in this file\r\n");
    list.close();

    TPollen window(*f.context);
    window.Assign_lang();
    window.show();
    // Focus events reach a widget only in an active window, and the second half of the test
    // depends on the box being entered.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *combo = child<dbwidgets::DBComboBox>(window, qPrintable(box));
    QCOMPARE(combo->currentText(), QStringLiteral("stored"));
    QCOMPARE(combo->items(), QStringList{QStringLiteral("only in this file")});
    // Entering the box reads its own file again, written after the window loaded it.
    list.open(QIODevice::WriteOnly | QIODevice::Truncate);
    list.write("written later\r\n");
    list.close();
    combo->setFocus();
    QCOMPARE(combo->items(), QStringList{QStringLiteral("written later")});
}

// Leaving a box brings the question whether to add its value to the list only when the user has
// typed one. Passing through a box that holds a stored value must neither ask nor start an edit.
void TestTPollen::onlyAnEnteredCharacteristicIsOfferedForTheList() {
    RecordsFixture f(Plants);
    f.sql(QStringLiteral("UPDATE Floratab SET colour = 'Brun', psize = 'Medium'"));
    platform::ScriptedDialogs dialogs;
    TPollen window(*f.context);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *colour = child<dbwidgets::DBComboBox>(window, "DBComboBox8");
    auto *size = child<dbwidgets::DBComboBox>(window, "DBComboBox1");
    auto *name = child<QWidget>(window, "Editbot_name");
    // Enters and leaves each box without typing. The checks after the loop would catch a box that
    // mistakes the record's own value for a new entry.
    for (QWidget *box : {static_cast<QWidget *>(colour), static_cast<QWidget *>(size)}) {
        box->setFocus();
        name->setFocus();
    }
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(f.table().state(), Table::State::Browse);
    QCOMPARE(colour->currentText(), QStringLiteral("Brun"));

    colour->setFocus();
    // Selecting the text makes the typing replace "Brun"; otherwise the new word would be joined
    // to the old one.
    colour->lineEdit()->selectAll();
    QTest::keyClicks(colour, "Ochre");
    name->setFocus();
    // Nothing had been shown before the typing, so this one entry belongs to "Ochre". The edit
    // state after it shows that the typed value waits in the record, still to be posted.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("ask"));
    QCOMPARE(f.table().state(), Table::State::Edit);
}

void TestTPollen::focusOpensOnTheBotanicName() {
    RecordsFixture f(Plants);
    TPollen window(*f.context);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus may be set a little after the window becomes active, so this waits for it and does
    // not read it at once.
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Editbot_name"));
}

void TestTPollen::tabsShowTheirPages() {
    RecordsFixture f(Plants);
    TPollen window(*f.context);
    window.Assign_lang();
    auto *tabs = child<QTabBar>(window, "TabSet1");
    // The pages follow the tabs by index, so tab 3 must bring page 3. Starting away from page 0 is
    // what gives the second Assign_lang something to undo.
    tabs->setCurrentIndex(3);
    QCOMPARE(child<QStackedWidget>(window, "Notebook1")->currentIndex(), 3);
    window.Assign_lang(); // giving the tabs again shows the Data page
    QCOMPARE(child<QStackedWidget>(window, "Notebook1")->currentIndex(), 0);
}

// The list and its hide button are shown and hidden together, and the show button is the reverse
// of both, so one of the two buttons is always there to click.
void TestTPollen::listButtonsToggle() {
    RecordsFixture f(Plants);
    TPollen window(*f.context);
    window.Assign_lang();
    window.setPlantList({QStringLiteral("Birch"), QStringLiteral("Alder")});
    auto *list = child<QListView>(window, "ListBox10");
    auto *hide = child<QToolButton>(window, "SpeedButton18");
    auto *show = child<QToolButton>(window, "SpeedButton19");
    QCOMPARE(list->model()->rowCount(), 2);
    // The list keeps the order it was given: Birch stays ahead of Alder although it sorts after
    // it.
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Birch"));
    QVERIFY(!list->isHidden() && !hide->isHidden() && show->isHidden());
    hide->click();
    QVERIFY(list->isHidden() && hide->isHidden() && !show->isHidden());
    show->click();
    QVERIFY(!list->isHidden() && !hide->isHidden() && show->isHidden());
    QCOMPARE(shownName(window), QStringLiteral("Heather")); // listing moves nothing
}

void TestTPollen::plantListEntryPointPositionsBeforeShowing() {
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    QStringList seen;
    dialogs.modal = [&](QDialog *dialog) {
        auto &window = *qobject_cast<TPollen *>(dialog);
        seen << shownName(window);
        seen << child<QListView>(window, "ListBox10")->model()->index(1, 0).data().toString();
        return 0;
    };
    // The callable must run before the window is shown, so the window opens on Alder and not on
    // Heather, the first record. The two expected strings are alike for different reasons: the
    // first is the record shown, the second is the list's entry at row 1.
    showRecordWindowWithPlants(*f.context, {QStringLiteral("Birch"), QStringLiteral("Alder")}, [&] {
        PlantListJump(f.table()).jump(QStringLiteral("Plant"), QStringLiteral("Alder"));
    });
    QCOMPARE(seen, (QStringList{QStringLiteral("Alder"), QStringLiteral("Alder")}));
}

// The same record can have different places. With no list the table runs by record number and
// Birch is 3 of 3; choosing from the list switches to plant name order, where Birch is 2 of 3. Its
// place in the list is a third count, 1 of 2, because the list was given as Birch, Alder.
void TestTPollen::titleFollowsTheRecordShown_data() {
    // Keys: "v" Ctrl+Down, "^" Ctrl+Up, "n" the table's own Next (the navigator's step), and the
    // navigator's keys: "N" Ctrl+PgDown, "P" Ctrl+PgUp, "H" Ctrl+Home, "E" Ctrl+End.
    QTest::addColumn<bool>("withList");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::addRow("menu mode, first") << false << ""
                                      << "Florasta - Heather - record 1 of 3";
    QTest::addRow("menu mode, the table steps") << false << "n"
                                                << "Florasta - Alder - record 2 of 3";
    QTest::addRow("menu mode, list keys do nothing") << false << "vv"
                                                     << "Florasta - Heather - record 1 of 3";
    QTest::addRow("menu mode, Ctrl+End") << false << "E"
                                         << "Florasta - Birch - record 3 of 3";
    QTest::addRow("menu mode, Ctrl+End, Ctrl+Home") << false << "EH"
                                                    << "Florasta - Heather - record 1 of 3";
    QTest::addRow("menu mode, Ctrl+PgDown twice, Ctrl+PgUp") << false << "NNP"
                                                             << "Florasta - Alder - record 2 of 3";
    // With a list both places, so Next's jump to a record outside the list reads as one.
    QTest::addRow("list, the chosen one")
        << true << ""
        << "Florasta - Birch - plant 1 of 2 in the list - record 2 of 3 in the atlas";
    QTest::addRow("list, next") << true << "v"
                                << "Florasta - Alder - plant 2 of 2 in the list - record 1 of 3 "
                                   "in the atlas";
    QTest::addRow("list, past its end") << true << "vv"
                                        << "Florasta - Alder - plant 2 of 2 in the list - record "
                                           "1 of 3 in the atlas";
    QTest::addRow("list, back")
        << true << "v^"
        << "Florasta - Birch - plant 1 of 2 in the list - record 2 of 3 in the atlas";
    QTest::addRow("list, before its start")
        << true << "^"
        << "Florasta - Birch - plant 1 of 2 in the list - record 2 of 3 in the atlas";
    // A record the list does not hold: its place in the table (plant name order, as the list
    // switched the index); the list's keys step on from the plant highlighted in the list.
    QTest::addRow("list, a record outside it")
        << true << "n"
        << "Florasta - Heather - not in the list - record 3 of 3 in the atlas";
    QTest::addRow("list, next from outside it") << true << "nv"
                                                << "Florasta - Alder - plant 2 of 2 in the list - "
                                                   "record 1 of 3 in the atlas";
    QTest::addRow("list, Ctrl+PgDown steps through the atlas")
        << true << "N"
        << "Florasta - Heather - not in the list - record 3 of 3 in the atlas";
    // Ctrl+Home goes to the first record of the table and not of the list. In name order that is
    // Alder, which happens to be the list's second plant.
    QTest::addRow("list, Ctrl+Home") << true << "H"
                                     << "Florasta - Alder - plant 2 of 2 in the list - record 1 "
                                        "of 3 in the atlas";
}

void TestTPollen::titleFollowsTheRecordShown() {
    QFETCH(bool, withList);
    QFETCH(QString, keys);
    QFETCH(QString, title);
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    TPollen window(*f.context);
    window.Assign_lang();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (withList) {
        // Each entry pairs a name with its record number, 3 for Birch and 2 for Alder. The choice
        // that follows puts the table on Birch in name order, the starting point of every row with
        // a list.
        window.setPlantList({{QStringLiteral("Birch"), 3}, {QStringLiteral("Alder"), 2}});
        choosePlant(window, 0);
    }
    // From a name box, which has keys of its own with Ctrl.
    child<dbwidgets::DBEdit>(window, "EditEng_name")->setFocus();
    const QHash<QChar, Qt::Key> keyOf{{u'v', Qt::Key_Down},     {u'^', Qt::Key_Up},
                                      {u'N', Qt::Key_PageDown}, {u'P', Qt::Key_PageUp},
                                      {u'H', Qt::Key_Home},     {u'E', Qt::Key_End}};
    for (const QChar key : keys) {
        // The step with "n" goes past the window's keys and moves the table itself, so the title
        // must follow the table and not just the keys. The other keys are sent to the native
        // window, from where Qt passes them on to the focused box as it does with real typing.
        if (key == u'n')
            f.table().next();
        else
            QTest::keyClick(window.windowHandle(), keyOf.value(key), Qt::ControlModifier);
    }
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(dialogs.messages().isEmpty());
}

// The plant field decides which index the jump searches: Plant uses Plante, Finname uses Local and
// Botname uses Latin. The name in each row must therefore come from that column: "Rødel" is how
// Finname knows Alder.
void TestTPollen::jumpByPlantField_data() {
    QTest::addColumn<QString>("plantField");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("shown");
    QTest::addRow("Plant") << "Plant"
                           << "Birch"
                           << "Plante"
                           << "Birch";
    QTest::addRow("Finname") << "Finname"
                             << "Rødel"
                             << "Local"
                             << "Alder";
    QTest::addRow("Botname") << "Botname"
                             << "Calluna vulgaris"
                             << "Latin"
                             << "Heather";
    // Compared exactly: "plant" names no index, so the record-number order is searched, where
    // no key is a name.
    QTest::addRow("plant in lower case") << "plant"
                                         << "Birch"
                                         << ""
                                         << "Heather";
}

void TestTPollen::jumpByPlantField() {
    QFETCH(QString, plantField);
    QFETCH(QString, name);
    QFETCH(QString, index);
    QFETCH(QString, shown);
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    f.context->values().plantField = plantField;
    TPollen window(*f.context);
    window.Assign_lang();
    // A name without a record number, so the search by name has to find the record.
    window.setPlantList({name});
    window.show();
    choosePlant(window, 0);
    // With "plant" in lower case the index stays empty and Heather, the first record, stays shown:
    // a search without a match moves nothing and gives no message.
    QCOMPARE(f.table().indexName(), index);
    QCOMPARE(shownName(window), shown);
    QCOMPARE(f.table().state(), Table::State::Browse);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestTPollen::jumpToANameNoRecordHas() {
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    TPollen window(*f.context);
    window.Assign_lang();
    // Moves off the first record, so that a failed jump which fell back to the start would show
    // Heather and be noticed.
    f.table().next(); // Alder
    // SQLite's quote() writes NULL as a bare word and an empty string as two quote marks, so a
    // failed jump that changed one into the other in some record would be seen too.
    const QStringList before = f.sql(QStringLiteral("SELECT quote(Finname) FROM Floratab"));
    window.setPlantList({QStringLiteral("Oak")});
    window.show();
    choosePlant(window, 0);
    QCOMPARE(shownName(window), QStringLiteral("Alder"));
    QCOMPARE(f.sql(QStringLiteral("SELECT quote(Finname) FROM Floratab")), before);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestTPollen::everyChoiceJumps_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::addRow("click") << false;
    QTest::addRow("Enter") << true;
}

// The name already highlighted jumps too: a user who stepped away from it and chooses it again
// gets back to it. Moving the highlight alone jumps nowhere.
void TestTPollen::everyChoiceJumps() {
    QFETCH(bool, byEnter);
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    TPollen window(*f.context);
    window.Assign_lang();
    window.setPlantList({QStringLiteral("Birch"), QStringLiteral("Alder")});
    window.show();
    choosePlant(window, 1, byEnter);
    QCOMPARE(shownName(window), QStringLiteral("Alder"));
    f.table().first(); // Alder, now by name
    f.table().next();  // Birch
    QCOMPARE(shownName(window), QStringLiteral("Birch"));
    // The row chosen is the current one already, so setCurrentIndex changes nothing and Qt signals
    // no change of current item. The jump must come from the click or the Enter itself.
    choosePlant(window, 1, byEnter);
    QCOMPARE(shownName(window), QStringLiteral("Alder"));
    // Up moves the highlight from Alder to Birch, and the record shown must still be Alder.
    QTest::keyClick(child<QListView>(window, "ListBox10"), Qt::Key_Up);
    QCOMPARE(shownName(window), QStringLiteral("Alder"));
    QVERIFY(dialogs.messages().isEmpty());
}

// Two plants of one name: the list's second entry is the second record, not the first one the
// name's key finds. The plant field's index stays in force for stepping on.
void TestTPollen::jumpFindsTheListedRecordOfASharedName() {
    RecordsFixture f({{"Clover", "Trifolium repens", "Hvidkløver"},
                      {"Heather", "Calluna vulgaris", "Hedelyng"},
                      {"Clover", "Trifolium pratense", "Rødkløver"}});
    platform::ScriptedDialogs dialogs;
    f.context->values().plantField = QStringLiteral("Plant");
    TPollen window(*f.context);
    window.Assign_lang();
    // The numbers 1 and 3 tell the two Clovers apart. Choosing row 1 must reach record 3,
    // Trifolium pratense, where a search by name alone would stop at record 1.
    window.setPlantList({{QStringLiteral("Clover"), 1},
                         {QStringLiteral("Clover"), 3},
                         {QStringLiteral("Clover"), 99}}); // a record deleted since: by name
    window.show();
    choosePlant(window, 1);
    QCOMPARE(shownBotanicName(window), QStringLiteral("Trifolium pratense"));
    QCOMPARE(f.table().indexName(), QStringLiteral("Plante"));
    choosePlant(window, 0);
    QCOMPARE(shownBotanicName(window), QStringLiteral("Trifolium repens"));
    // In name order the record after the first Clover is the second one. By record number it would
    // be Heather, so this step shows that a jump to a numbered record leaves the name index in
    // force.
    f.table().next();
    QCOMPARE(shownBotanicName(window), QStringLiteral("Trifolium pratense"));
    choosePlant(window, 2);
    QCOMPARE(shownBotanicName(window), QStringLiteral("Trifolium repens"));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestTPollen::jumpFailureIsShownAndTheRecordStays() {
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    TPollen window(*f.context);
    window.Assign_lang();
    f.table().next(); // Alder
    // The table is closed while the index is dropped directly in the atlas file, then opened
    // again. That starts it at the first record, so the step to Alder has to be repeated.
    f.table().close();
    engine::test::rawSql(f.atlasFile, QStringLiteral("DROP INDEX Latin"));
    f.table().open();
    f.table().next();
    // Botname leads to the index that is now gone. The one message must name it, and the record
    // shown must stay Alder.
    f.context->values().plantField = QStringLiteral("Botname");
    window.setPlantList({QStringLiteral("Betula pendula")});
    window.show();
    choosePlant(window, 0);
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages()[0].contains(QLatin1String("Latin")));
    QCOMPARE(shownName(window), QStringLiteral("Alder"));
}

void TestTPollen::closingInEditStateKeepsTheEdit() {
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    dialogs.modal = [&](QDialog *dialog) {
        auto &window = *qobject_cast<TPollen *>(dialog);
        window.show();
        auto *edit = child<dbwidgets::DBEdit>(window, "Editfin_name");
        edit->setText(QStringLiteral("Lyng"));
        // Qt emits textEdited for a user's typing but not for setText, so the signal is sent by
        // hand to make the change count as typed.
        emit edit->textEdited(edit->text());
        window.Exit1Click();
        return 0;
    };
    showRecordWindow(*f.context);
    QCOMPARE(f.table().state(), Table::State::Edit);
    // What the edit held belongs to the record, still unposted.
    QCOMPARE(f.table().fieldByName(QStringLiteral("Finname"))->asString(), QStringLiteral("Lyng"));
    // Reads the stored row, which still has the old name, while the table's field above has the
    // new one.
    QCOMPARE(f.sql(QStringLiteral("SELECT Finname FROM Floratab WHERE Lbr = 1")),
             QStringList{QStringLiteral("Hedelyng")});
}

void TestTPollen::escapeDoesNotCloseTheWindow() {
    RecordsFixture f(Plants);
    TPollen window(*f.context);
    window.show();
    // A QDialog closes on Escape by default, so the window has to stop that itself.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
}

void TestTPollen::tableThatCannotBeOpened() {
    RecordsFixture f(Plants);
    platform::ScriptedDialogs dialogs;
    // The file goes before the window is built. Building it and giving it its texts must then
    // bring one message between them, which names the table, and leave a window that shows no
    // record and lets nothing be typed or stepped.
    QFile::remove(f.atlasFile);
    TPollen window(*f.context);
    window.Assign_lang();
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages()[0].contains(QLatin1String("Floratab")));
    QCOMPARE(shownName(window), QString());
    QVERIFY(child<dbwidgets::DBEdit>(window, "EditEng_name")->isReadOnly());
    QVERIFY(!child<dbwidgets::DBNavigator>(window, "DBNavigator")->isEnabled());
    // The boxes keep their built-in items: no criteria list was loaded.
    QCOMPARE(child<dbwidgets::DBComboBox>(window, "DBComboBox4")->items().first(),
             QStringLiteral("Pores only"));
}

void TestTPollen::loadActsOnThePageShown() {
    RecordsFixture f(Plants);
    QTemporaryDir pictures;
    QImage red(6, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = pictures.filePath(QStringLiteral("grain.png"));
    QVERIFY(red.save(file));
    platform::ScriptedDialogs dialogs;
    // The file name waits in the queue as the answer to the next file dialog. The first call, on
    // the Data page, must open none, so the name is still there for the second.
    dialogs.files.enqueue(file);
    f.context->values().picturePath = pictures.path() + u'/';
    TPollen window(*f.context);
    window.Assign_lang();
    window.SpeedButton14Click(); // on the Data page: nothing to load into
    QVERIFY(dialogs.shown.isEmpty());
    child<QTabBar>(window, "TabSet1")->setCurrentIndex(3);
    window.SpeedButton14Click();
    QCOMPARE(dialogs.shown.size(), 1);
    // The path was set with a slash at its end, and the dialog must be given it without one.
    QCOMPARE(dialogs.shown[0].request.directory, pictures.path());
    // The loaded picture waits for the post, as a pasted one does.
    QCOMPARE(f.table().state(), Table::State::Edit);
    f.table().post();
    // Gives 'loaded' only if the pollen picture is filled and the plant picture is still empty, so
    // a picture put into the wrong page's column fails. The post above has to come first, since
    // until then the picture is only in the edited record.
    QCOMPARE(f.sql(QStringLiteral("SELECT CASE WHEN PollenPic IS NOT NULL AND PlantPic IS NULL "
                                  "THEN 'loaded' END FROM Floratab WHERE Lbr = 1")),
             QStringList{QStringLiteral("loaded")});
    QCOMPARE(f.table().state(), Table::State::Browse);
}

void TestTPollen::stretchBelongsToItsPage() {
    RecordsFixture f(Plants);
    {
        TPollen window(*f.context);
        window.Assign_lang();
        child<QToolButton>(window, "SpeedButton22")->click(); // stretch on, Flower page
        QStringList shown;
        // Turning stretch on swaps SpeedButton22 for SpeedButton23, which turns it off again. The
        // other four keep the state expected of a page that was not touched, with SpeedButton20
        // shown and SpeedButton21 hidden.
        for (const char *name : {"SpeedButton20", "SpeedButton21", "SpeedButton22", "SpeedButton23",
                                 "SpeedButton24", "SpeedButton26"})
            shown << QString::number(!child<QToolButton>(window, name)->isHidden());
        QCOMPARE(shown, (QStringList{"1", "0", "0", "1", "1", "1"}));
        QVERIFY(child<dbwidgets::DBImage>(window, "DBImage2")->stretch());
        child<QToolButton>(window, "SpeedButton23")->click();
        QVERIFY(!child<dbwidgets::DBImage>(window, "DBImage2")->stretch());
        // Leaves stretch on while the window is destroyed. The next window on the same context
        // must start with it off, which shows that the setting is not carried over.
        child<QToolButton>(window, "SpeedButton22")->click();
    }
    TPollen again(*f.context);
    QVERIFY(!child<dbwidgets::DBImage>(again, "DBImage2")->stretch());
}

// Pictures are read for the page on view, so stepping through records on the Data page must load
// none.
void TestTPollen::dataPageStepsReadNoPictures() {
    RecordsFixture f(Plants);
    TPollen window(*f.context);
    window.Assign_lang();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *navigator = child<dbwidgets::DBNavigator>(window, "DBNavigator");
    navigator->click(dbwidgets::DBNavigator::Next);
    // Lets any load that was put off until later run now; without this the checks below could pass
    // merely because they came too early.
    QCoreApplication::processEvents();
    for (const char *name : {"DBImage1", "DBImage2", "DBImage3", "DBImage4"})
        QVERIFY2(!child<dbwidgets::DBImage>(window, name)->isLoaded(), name);
    // Going to page 1 must load that page's picture and no other. The wait allows for a load that
    // follows the change of page after a moment.
    child<QTabBar>(window, "TabSet1")->setCurrentIndex(1);
    QTRY_VERIFY(child<dbwidgets::DBImage>(window, "DBImage1")->isLoaded());
    QVERIFY(!child<dbwidgets::DBImage>(window, "DBImage2")->isLoaded());
}

// "Bad" is the value the atlas refuses. Button None marks the row where the post succeeds and no
// question may appear; in the other two the answer decides between going back to the edit and
// giving it up.
void TestTPollen::pendingEditAtExit_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<bool>("mayEnd");
    QTest::addColumn<Table::State>("state");
    QTest::addRow("posted") << "Lyng" << Dialogs::Button::None << true << Table::State::Browse;
    QTest::addRow("post fails, go back")
        << "Bad" << Dialogs::Button::Cancel << false << Table::State::Edit;
    QTest::addRow("post fails, discard")
        << "Bad" << Dialogs::Button::Ok << true << Table::State::Browse;
}

void TestTPollen::pendingEditAtExit() {
    QFETCH(QString, value);
    QFETCH(Dialogs::Button, answer);
    QFETCH(bool, mayEnd);
    QFETCH(Table::State, state);
    RecordsFixture f(Plants);
    // The trigger makes the UPDATE itself fail, for this one value, and ABORT undoes the
    // statement. The post therefore fails in the database and brings the text "refused" with it.
    engine::test::rawSql(f.atlasFile,
                         QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Floratab "
                                        "WHEN NEW.Finname = 'Bad' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    platform::ScriptedDialogs dialogs;
    // An answer is queued only where a question is expected.
    if (answer != Dialogs::Button::None)
        dialogs.answers.enqueue(answer);
    f.module->openFlorasta();
    f.table().edit();
    f.table().fieldByName(QStringLiteral("Finname"))->setAsString(value);
    // The result says whether the program may end: true once the edit is posted or discarded,
    // false when the user goes back to it, and then the table must still be in the edit state.
    QCOMPARE(settlePendingEdit(f.table(), nullptr), mayEnd);
    QCOMPARE(f.table().state(), state);
    const QString stored = f.sql(QStringLiteral("SELECT Finname FROM Floratab WHERE Lbr = 1"))[0];
    // A refused value must not reach the atlas whichever answer was given, so both "Bad" rows
    // expect the old name, Hedelyng.
    QCOMPARE(stored, value == QLatin1String("Bad") ? QStringLiteral("Hedelyng") : value);
    if (answer != Dialogs::Button::None) {
        QCOMPARE(dialogs.shown.size(), 1);
        // The question must carry the database's own reason, so that the user can see why the post
        // failed before choosing.
        QVERIFY(dialogs.shown[0].text.contains(QLatin1String("refused")));
    } else {
        QVERIFY(dialogs.shown.isEmpty());
    }
}

QTEST_MAIN(TestTPollen)
#include "tst_tpollen.moc"
