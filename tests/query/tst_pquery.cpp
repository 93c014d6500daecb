/*
 * Drives the query builder window much as a user would, against a fresh fixture for each test
 * function and data row. A test changes the context or the statement, opens the window, acts
 * through clicks, keys or the window's own handlers, and then reads the widgets, the composer, the
 * settings store or the files written. A search runs in the background and reports through
 * runFinished, so tests wait for that signal before they read results. The fixture's scripted
 * dialogs answer for the user: files queues file names, modal is a function that receives a
 * dialog, and messages collects what was reported.
 */
#include "queryfixture.h"

#include "query/placement.h"
#include "query/querybuilderstate.h"
#include "query/tdeleteqdlg.h"
#include "query/tpolleneditdlg.h"
#include "query/tpquery.h"

#include "engine/connection.h"
#include "engine/statement.h"
#include "lang/addedtexts.h"
#include "lang/languagetable.h"
#include "platform/settingsstore.h"
#include "records/printhooks.h"
#include "support/widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <pthread.h>
#include <sys/resource.h>

using namespace florasta;
using namespace florasta::query;
using florasta::query::test::FreshStatement;
using florasta::query::test::QueryFixture;
using florasta::query::test::resultNames;
using florasta::support::child;

namespace {

// Reads the rows of ListBox1 itself, so a comparison also proves that the widget follows the
// composer.
QStringList statementList(const TPQuery &window) {
    const auto *list = child<QListWidget>(window, "ListBox1");
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

// Opens the store anew to see what was really written. The default text tells a value that was not
// written apart from one written as an empty text.
QString storedPlantField() {
    platform::SettingsStore store;
    store.open();
    return store.readText(QStringLiteral("PlantField"), QStringLiteral("<absent>"));
}

} // namespace

class tst_PQuery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void languageRows();
    void nameFieldChoice_data();
    void nameFieldChoice();
    void creationChecksThePlantFieldBox_data();
    void creationChecksThePlantFieldBox();
    void closingWritesThePlantField_data();
    void closingWritesThePlantField();
    void typedValueThroughTheEntryDialog();
    void emptyEntryLeavesTheRunButtonHidden();
    void criteriaCombos();
    void sizeListKeys_data();
    void sizeListKeys();
    void criteriaListOpensTheFirstTime();
    void deleteThroughTheConfirmation();
    void editStoreAndDrop();
    void dialogsCloseWithTheWindow();
    void dialogsTakeClicksOverTheModalWindow();

    void run_data();
    void run();
    void rejectedStatementKeepsTheList();
    void resultExportsTheShownRecords();
    void resultPrintsTheShownRecords();
    void missingNameFieldEmptiesTheList();
    void longSearchCanBeStopped();
    void closingMidSearchRestoresTheCursor();
    void runThatCannotStartIsReported();
    void chosenPlantOpensTheRecordWindow();
    void sharedNameOpensTheChosenRecord_data();
    void sharedNameOpensTheChosenRecord();

    void saveAndLoad_data();
    void saveAndLoad();
    void loadLineEnds_data();
    void loadLineEnds();
    void unreadableFileLeavesTheStatement();
    void printToPdf();

private:
    std::unique_ptr<TPQuery> open();
    void runStatement(TPQuery &window, const QStringList &lines);

    std::unique_ptr<QueryFixture> m_fixture;
};

// Qt Test calls this before each test function and again for each data row, so no row sees
// another's statement, settings or files.
void tst_PQuery::init() {
    m_fixture = std::make_unique<QueryFixture>();
}

// Runs after the test's own window is destroyed; that window refers to the fixture's context,
// which must outlive it.
void tst_PQuery::cleanup() {
    m_fixture.reset();
}

// prepareOpening comes before show, as it fills in the opening texts. Focus and key tests need the
// window active; when the wait runs out there is just a warning, so tests that do without focus
// can still pass.
std::unique_ptr<TPQuery> tst_PQuery::open() {
    auto window = std::make_unique<TPQuery>(*m_fixture->context);
    window->prepareOpening();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the query builder did not become active");
    return window;
}

// Puts the lines straight into the composer, bypassing the proposal steps, clicks run and waits up
// to 20 seconds. A failed check returns from this helper alone: the test is marked as failed but
// goes on in the caller.
void tst_PQuery::runStatement(TPQuery &window, const QStringList &lines) {
    window.composer().setLines(lines);
    // The spy must exist before the click, or a signal sent early would be missed.
    QSignalSpy finished(&window, &TPQuery::runFinished);
    window.SpeedButton11Click();
    QVERIFY(finished.wait(20000));
}

// Checks which texts come from the language table, and when. The table goes into the context
// before the window is built, and open() is not used because the first checks need a prepared
// window that is not yet shown.
void tst_PQuery::languageRows() {
    lang::LanguageTable danish;
    danish.loadFromFile(QStringLiteral(FLORASTA_LANG_DIR "/Wlang32.45"));
    m_fixture->context->setLanguageTable(danish);
    auto window = std::make_unique<TPQuery>(*m_fixture->context);
    window->prepareOpening();
    const auto &w = *window;

    // Opening rows are in place before the window shows; showing rows only once it shows.
    QCOMPARE(child<QLabel>(w, "Label16")->text(), danish.row(427));
    QCOMPARE(child<QLabel>(w, "Label19")->text(), danish.row(254));
    QCOMPARE(child<QListView>(w, "ListBox2")->toolTip(), danish.row(395));
    // Captions as given; the window chooses their access keys.
    const auto given = [&w](const char *item) {
        return child<QAction>(w, item)->property("givenText").toString();
    };
    QCOMPARE(given("New1"), QStringLiteral("&New SQL file"));
    window->show();
    QCOMPARE(given("New1"), danish.row(276));
    QCOMPARE(given("Exit1"), danish.row(269));
    QVERIFY(child<QAction>(w, "Exit1")->text().contains(u'&'));
    QCOMPARE(child<QLabel>(w, "Label25")->text(), danish.row(4));

    // Rows follow from the field number: field 1 takes label row 349 and hint row 384, field 11
    // takes 359 and 394. The edit's accessible name repeats the label's text, so a screen reader
    // can tell the fields apart.
    for (int field = 1; field <= 11; ++field) {
        QCOMPARE(window->searchLabel(field)->text(), danish.row(348 + field));
        // QRect::right() is left plus width minus 1, so 1 is added to get the true edge. Labels of
        // different length thus end at the same x, 178.
        QCOMPARE(window->searchLabel(field)->geometry().right() + 1, 178);
        QCOMPARE(window->searchEdit(field)->toolTip(), danish.row(383 + field));
        QCOMPARE(window->searchEdit(field)->accessibleName(), danish.row(348 + field));
    }
    QCOMPARE(child<QToolButton>(w, "SpeedButton11")->toolTip(), danish.row(248));
    QCOMPARE(child<QCheckBox>(w, "CheckBox4")->accessibleName(), danish.row(381));

    const std::pair<const char *, const char *> headings[] = {
        {"Label21", "Bevel1"}, {"Label22", "Bevel7"}, {"Label18", "Bevel3"}, {"Label19", "Bevel2"}};
    for (const auto &[label, bevel] : headings) {
        const QLabel *l = child<QLabel>(w, label);
        const QFrame *b = child<QFrame>(w, bevel);
        QCOMPARE(l->x(), centredOver(b->x(), b->width(), l->width()));
    }
    const QLabel *label23 = child<QLabel>(w, "Label23");
    const QToolButton *run = child<QToolButton>(w, "SpeedButton11");
    // Both widths are halved by integer division on their own, which can differ by a pixel from
    // halving the difference.
    QCOMPARE(label23->x(), run->x() + run->width() / 2 - label23->width() / 2);

    // Editing changes the heading and centres it again.
    window->SpeedButton8Click();
    const QLabel *label19 = child<QLabel>(w, "Label19");
    QCOMPARE(label19->text(), danish.row(255));
    const QFrame *bevel2 = child<QFrame>(w, "Bevel2");
    QCOMPARE(label19->x(), centredOver(bevel2->x(), bevel2->width(), label19->width()));
}

// Three boxes act as one choice of the name column. The loop makes the six moves from one box to
// another; the three rows after it click the box that is already checked, which hands the choice
// to CheckBox2, or to CheckBox3 when CheckBox2 itself is clicked.
void tst_PQuery::nameFieldChoice_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("plantField");

    const QString boxes[] = {"CheckBox2", "CheckBox3", "CheckBox4"};
    const QString values[] = {"Finname", "Botname", "Plant"};
    for (int b = 0; b < 3; ++b) {
        for (int c = 0; c < 3; ++c) {
            // With b = 0 and c = 1 this gives the row "Finname then Botname": start at Finname,
            // click CheckBox3, expect CheckBox3 checked and Botname in the context.
            if (b != c)
                QTest::addRow("%s then %s", qPrintable(values[b]), qPrintable(values[c]))
                    << values[b] << boxes[c] << boxes[c] << values[c];
        }
    }
    QTest::addRow("Plant clicked off") << "Plant"
                                       << "CheckBox4"
                                       << "CheckBox2"
                                       << "Finname";
    QTest::addRow("Botname clicked off") << "Botname"
                                         << "CheckBox3"
                                         << "CheckBox2"
                                         << "Finname";
    QTest::addRow("Finname clicked off") << "Finname"
                                         << "CheckBox2"
                                         << "CheckBox3"
                                         << "Botname";
}

void tst_PQuery::nameFieldChoice() {
    QFETCH(QString, before);
    QFETCH(QString, click);
    QFETCH(QString, checked);
    QFETCH(QString, plantField);
    m_fixture->context->values().plantField = before;
    auto window = open();
    QTest::mouseClick(child<QCheckBox>(*window, qPrintable(click)), Qt::LeftButton);
    for (const char *box : {"CheckBox2", "CheckBox3", "CheckBox4"})
        QCOMPARE(child<QCheckBox>(*window, box)->isChecked(), checked == QLatin1StringView(box));
    QCOMPARE(m_fixture->context->values().plantField, plantField);
}

// The value is matched exactly. An empty one, or "plant" in small letters, matches none of the
// three names, and the window falls back to CheckBox3 and writes Botname into the context.
void tst_PQuery::creationChecksThePlantFieldBox_data() {
    QTest::addColumn<QString>("plantField");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("after");
    QTest::addRow("Plant") << "Plant"
                           << "CheckBox4"
                           << "Plant";
    QTest::addRow("Finname") << "Finname"
                             << "CheckBox2"
                             << "Finname";
    QTest::addRow("Botname") << "Botname"
                             << "CheckBox3"
                             << "Botname";
    QTest::addRow("empty") << ""
                           << "CheckBox3"
                           << "Botname";
    QTest::addRow("other letter case") << "plant"
                                       << "CheckBox3"
                                       << "Botname";
}

void tst_PQuery::creationChecksThePlantFieldBox() {
    QFETCH(QString, plantField);
    QFETCH(QString, box);
    QFETCH(QString, after);
    m_fixture->context->values().plantField = plantField;
    auto window = open();
    QVERIFY(child<QCheckBox>(*window, qPrintable(box))->isChecked());
    QCOMPARE(m_fixture->context->values().plantField, after);
    window->close();
    QCOMPARE(storedPlantField(), after);
}

void tst_PQuery::closingWritesThePlantField_data() {
    QTest::addColumn<QString>("how");
    QTest::addRow("title bar") << "close";
    QTest::addRow("exit button") << "SpeedButton5";
    QTest::addRow("File, Exit") << "Exit1";
}

// The choice stays in the context while the window is open and reaches the settings store on
// closing. The check for <absent> right after the click proves that the click itself does not
// write.
void tst_PQuery::closingWritesThePlantField() {
    QFETCH(QString, how);
    auto window = open();
    QTest::mouseClick(child<QCheckBox>(*window, "CheckBox2"), Qt::LeftButton);
    QCOMPARE(storedPlantField(), QStringLiteral("<absent>"));
    if (how == QLatin1StringView("close"))
        window->close();
    else if (how == QLatin1StringView("SpeedButton5"))
        child<QToolButton>(*window, "SpeedButton5")->click();
    else
        child<QAction>(*window, "Exit1")->trigger();
    QVERIFY(!window->isVisible());
    QCOMPARE(storedPlantField(), QStringLiteral("Finname"));
}

// Follows one typed value through the whole path: click on a search field, entry dialog, proposal
// in Memo2, SpeedButton14 to accept, and a run.
void tst_PQuery::typedValueThroughTheEntryDialog() {
    auto window = open();
    auto &state = QueryBuilderState::of(*m_fixture->context);
    TPollenEditdlg &entry = state.PollenEditdlg();

    QTest::mouseClick(window->searchEdit(2), Qt::LeftButton);
    QVERIFY(entry.isVisible());
    QCOMPARE(entry.Label1->text(), window->searchLabel(2)->text());
    // The run button goes when the entry dialog opens and comes back once the proposed line is
    // accepted.
    QVERIFY(!child<QToolButton>(*window, "SpeedButton11")->isVisible());
    QTest::keyClicks(entry.Edit1, QStringLiteral("Rosa \"canina\""));
    QTest::keyClick(entry.Edit1, Qt::Key_Return); // OK is the default button
    QVERIFY(!entry.isVisible());
    QCOMPARE(window->searchEdit(2)->text(), QStringLiteral("Rosa \"canina\""));

    const auto *memo2 = child<QPlainTextEdit>(*window, "Memo2");
    QVERIFY(memo2->isVisible());
    QCOMPARE(memo2->toPlainText(),
             QStringLiteral("WHERE Upper(Botname) LIKE Upper(\"%Rosa \"\"canina\"\"%\")"));
    // Until the line is accepted the statement list holds the head alone; the full line stands in
    // Memo2.
    QCOMPARE(statementList(*window), FreshStatement + QStringList{"WHERE Upper(Botname)"});
    child<QToolButton>(*window, "SpeedButton14")->click();
    QVERIFY(!memo2->isVisible());
    QVERIFY(child<QToolButton>(*window, "SpeedButton11")->isVisible());
    QCOMPARE(statementList(*window),
             FreshStatement +
                 QStringList{"WHERE Upper(Botname) LIKE Upper(\"%Rosa \"\"canina\"\"%\")"});

    // No plant has quotes in its name. The message that nothing was found, instead of an error,
    // shows that the engine accepted the doubled quotes.
    runStatement(*window, window->composer().lines());
    QCOMPARE(m_fixture->dialogs.messages(), QStringList{"No records Found"});
}

void tst_PQuery::emptyEntryLeavesTheRunButtonHidden() {
    auto window = open();
    TPollenEditdlg &entry = QueryBuilderState::of(*m_fixture->context).PollenEditdlg();
    QTest::keyClick(window->searchEdit(11), Qt::Key_Return);
    QVERIFY(entry.isVisible());
    entry.OKBtn->click();
    QVERIFY(!entry.isVisible());
    QCOMPARE(window->composer().lines(), FreshStatement);
    // isHidden() is true for a widget that was hidden itself; !isVisible() would also be true if
    // just its parent were hidden.
    QVERIFY(child<QToolButton>(*window, "SpeedButton11")->isHidden());
    QVERIFY(!child<QPlainTextEdit>(*window, "Memo2")->isVisible());
}

// Two criteria are added in one window, so the second sees the first: colour becomes the WHERE
// line and the size then gets AND.
void tst_PQuery::criteriaCombos() {
    auto window = open();
    QComboBox *colour = window->criteriaCombo(10);
    QTest::mouseDClick(window->searchEdit(10), Qt::LeftButton);
    QVERIFY(colour->isVisible());
    // A double-click shows the list without giving it the focus; opening by Return does give it,
    // as sizeListKeys relies on.
    QVERIFY(!colour->hasFocus());
    const int brown = colour->findText(QStringLiteral("Brown"));
    QVERIFY(brown >= 0);
    colour->setCurrentIndex(brown);
    // setCurrentIndex does not emit activated, which QComboBox sends for a choice made by the
    // user, so the test emits it.
    emit colour->activated(brown);
    QVERIFY(!colour->isVisible());
    QCOMPARE(child<QPlainTextEdit>(*window, "Memo2")->toPlainText(),
             QStringLiteral("WHERE Upper(colour) LIKE Upper(\"Brown\")"));
    window->SpeedButton14Click();

    // Enter in the size list upper-cases the field once more; the run button stays in place.
    QComboBox *size = window->criteriaCombo(3);
    QTest::keyClick(window->searchEdit(3), Qt::Key_Return);
    QVERIFY(size->isVisible());
    size->setEditText(QStringLiteral("medium"));
    QTest::keyClick(size, Qt::Key_Return);
    QVERIFY(!size->isVisible());
    QCOMPARE(child<QPlainTextEdit>(*window, "Memo2")->toPlainText(),
             QStringLiteral("AND Upper(Upper(psize) ) LIKE Upper(\"medium\")"));
    QVERIFY(child<QToolButton>(*window, "SpeedButton11")->isVisible());
    // SpeedButton1 cancels: the size head goes and the accepted colour line stays.
    window->SpeedButton1Click();
    QCOMPARE(window->composer().lines(),
             FreshStatement + QStringList{"WHERE Upper(colour) LIKE Upper(\"Brown\")"});

    // Without the lists, a double-click opens the entry dialog; a search edit taking the focus
    // hides any list still shown.
    QTest::mouseDClick(window->searchEdit(4), Qt::LeftButton);
    QVERIFY(window->criteriaCombo(4)->isVisible());
    window->searchEdit(5)->setFocus();
    QVERIFY(!window->criteriaCombo(4)->isVisible());
    child<QCheckBox>(*window, "CheckBox1")->setChecked(false);
    QTest::mouseDClick(window->searchEdit(4), Qt::LeftButton);
    QVERIFY(!window->criteriaCombo(4)->isVisible());
    QVERIFY(QueryBuilderState::of(*m_fixture->context).PollenEditdlg().isVisible());
}

// Return and Enter are separate Qt keys and both have to propose. The value goes in as typed: "sm"
// gives LIKE Upper("sm") and not a list item that it could begin.
void tst_PQuery::sizeListKeys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("proposal"); // empty: none
    const QString head = QStringLiteral("WHERE Upper(Upper(psize) )");
    // Part of an item stays as typed: nothing completes it.
    QTest::addRow("Enter after part of an item")
        << "sm" << int(Qt::Key_Return) << head + QStringLiteral(" LIKE Upper(\"sm\")");
    QTest::addRow("Enter after a whole item")
        << "medium" << int(Qt::Key_Enter) << head + QStringLiteral(" LIKE Upper(\"medium\")");
    QTest::addRow("Esc after part of an item") << "me" << int(Qt::Key_Escape) << QString();
    QTest::addRow("Esc after a whole item") << "medium" << int(Qt::Key_Escape) << QString();
}

// Enter proposes one line from the typed text; Esc hides the lists and proposes nothing.
void tst_PQuery::sizeListKeys() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, proposal);
    auto window = open();
    QTest::mouseDClick(window->searchEdit(4), Qt::LeftButton); // a second list in sight
    QTest::keyClick(window->searchEdit(3), Qt::Key_Return);
    QComboBox *size = window->criteriaCombo(3);
    QVERIFY(size->hasFocus());
    QTest::keyClicks(size, typed);
    QCOMPARE(size->currentText(), typed);
    QTest::keyClick(size, Qt::Key(key));
    // Gives queued events time to run, so that a list or a proposal turning up late would still be
    // caught.
    QTest::qWait(20);
    // Fields 3 to 10 are the ones checked for a list; the shape list opened above must go along
    // with the size list.
    for (int field = 3; field <= 10; ++field)
        QVERIFY2(!window->criteriaCombo(field)->isVisible(), qPrintable(QString::number(field)));
    auto *memo = child<QPlainTextEdit>(*window, "Memo2");
    if (proposal.isEmpty()) {
        QCOMPARE(window->composer().lines(), FreshStatement);
        QVERIFY(!memo->isVisible());
        return;
    }
    // section cuts the proposal at " LIKE" and keeps the front part, WHERE Upper(Upper(psize) ),
    // which is the head in the statement.
    QCOMPARE(window->composer().lines(),
             FreshStatement + QStringList{proposal.section(" LIKE", 0, 0)});
    QVERIFY(memo->isVisible());
    QCOMPARE(memo->toPlainText(), proposal);
}

// Opening a list's drop-down, the first time in this window, leaves list and drop-down in sight.
void tst_PQuery::criteriaListOpensTheFirstTime() {
    auto window = open();
    QComboBox *shape = window->criteriaCombo(4);
    window->searchEdit(4)->setFocus();
    QTest::keyClick(window->searchEdit(4), Qt::Key_Return); // the keyboard's way to the list
    QVERIFY(shape->isVisible());
    QVERIFY(shape->hasFocus());
    // Alt and Down open the drop-down of a QComboBox from the keyboard; Down alone would change
    // the item.
    QTest::keyClick(shape, Qt::Key_Down, Qt::AltModifier);
    QTest::qWait(100);
    QVERIFY(shape->view()->isVisible());
    QVERIFY(shape->isVisible());
    // Choosing from it proposes the line and hides the list.
    QTest::keyClick(shape->view(), Qt::Key_Down);
    QTest::keyClick(shape->view(), Qt::Key_Return);
    QTRY_VERIFY(!shape->isVisible());
    QCOMPARE(child<QPlainTextEdit>(*window, "Memo2")->toPlainText(),
             QStringLiteral("WHERE Upper(shape) LIKE Upper(\"%1\")").arg(shape->currentText()));
}

// The statement is written through the editor first: SpeedButton8 begins editing and SpeedButton7
// stores, giving four lines with the conditions at indexes 2 and 3.
void tst_PQuery::deleteThroughTheConfirmation() {
    auto window = open();
    window->SpeedButton8Click();
    child<QPlainTextEdit>(*window, "Memo1")
        ->appendPlainText(QStringLiteral("WHERE Upper(plant) LIKE Upper(\"%a%\")\n"
                                         "AND Upper(colour) LIKE Upper(\"Brown\")"));
    window->SpeedButton7Click();
    auto *list = child<QListWidget>(*window, "ListBox1");
    TDeleteqDlg &confirm = QueryBuilderState::of(*m_fixture->context).DeleteqDlg();

    list->setCurrentRow(1);
    QVERIFY(!confirm.isVisible());
    list->setCurrentRow(2);
    QVERIFY(confirm.isVisible());
    QCOMPARE(confirm.Edit1->text(), QStringLiteral("WHERE Upper(plant) LIKE Upper(\"%a%\")"));
    confirm.OKBtn->click();
    QVERIFY(!confirm.isVisible());
    QCOMPARE(statementList(*window),
             FreshStatement + QStringList{"WHERE Upper(colour) LIKE Upper(\"Brown\")"});

    list->setCurrentRow(2);
    confirm.CancelBtn->click();
    QCOMPARE(window->composer().lines().size(), 3);
}

// ListBox1 shows the statement, and Memo1 takes its place during editing. Store takes the memo's
// text over, while Drop leaves the statement as it was and brings the list back.
void tst_PQuery::editStoreAndDrop() {
    auto window = open();
    auto *memo1 = child<QPlainTextEdit>(*window, "Memo1");
    auto *list = child<QListWidget>(*window, "ListBox1");

    window->SpeedButton7Click(); // Store before any edit leaves the statement
    QCOMPARE(window->composer().lines(), FreshStatement);
    QVERIFY(list->isVisible());

    child<QAction>(*window, "EditQuery1")->trigger();
    QVERIFY(memo1->isVisible());
    QVERIFY(!list->isVisible());
    QCOMPARE(memo1->toPlainText(), FreshStatement.join(QLatin1Char('\n')));
    memo1->appendPlainText(QStringLiteral("ORDER BY Botname"));
    window->SpeedButton6Click(); // Drop
    QCOMPARE(window->composer().lines(), FreshStatement);
    QVERIFY(list->isVisible());
    QVERIFY(!memo1->isVisible());

    window->SpeedButton8Click();
    memo1->appendPlainText(QStringLiteral("ORDER BY Botname"));
    window->SpeedButton7Click();
    QCOMPARE(statementList(*window), FreshStatement + QStringList{"ORDER BY Botname"});
    QCOMPARE(child<QLabel>(*window, "Label19")->text(), m_fixture->context->text(254));
    // The editing has ended, so this second Store must leave the statement alone.
    window->SpeedButton7Click();
    QCOMPARE(window->composer().lines(), FreshStatement + QStringList{"ORDER BY Botname"});
}

// The two dialogs belong to the query builder state of the context, and windows just borrow them.
// Closing must hide them, and a window's end must not destroy them, or the next window would be
// left without them.
void tst_PQuery::dialogsCloseWithTheWindow() {
    auto &state = QueryBuilderState::of(*m_fixture->context);
    auto window = open();
    QTest::mouseClick(window->searchEdit(1), Qt::LeftButton);
    QVERIFY(state.PollenEditdlg().isVisible());
    window->composer().setLines(FreshStatement + QStringList{"WHERE x"});
    window->New1Click();
    window->close();
    QVERIFY(!state.PollenEditdlg().isVisible());
    QVERIFY(!state.DeleteqDlg().isVisible());
    window.reset();
    // The dialogs outlive the window and serve the next one.
    QVERIFY(state.PollenEditdlg().parent() == nullptr);
    auto next = open();
    QTest::mouseClick(next->searchEdit(1), Qt::LeftButton);
    QVERIFY(state.PollenEditdlg().isVisible());
    // The shared dialog has to be tied anew to the window that shows it; otherwise it could refer
    // to the one that is gone.
    QCOMPARE(state.PollenEditdlg().windowHandle()->transientParent(), next->windowHandle());
}

// An application-modal window blocks input to the other windows of the program. The entry dialog
// opens on top of it and still has to take clicks, otherwise a user could not answer it.
void tst_PQuery::dialogsTakeClicksOverTheModalWindow() {
    auto window = std::make_unique<TPQuery>(*m_fixture->context);
    window->prepareOpening();
    // Qt applies a change of modality when a window is shown, so it is set before show() and
    // open() is not used.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    TPollenEditdlg &entry = QueryBuilderState::of(*m_fixture->context).PollenEditdlg();
    QTest::keyClick(window->searchEdit(1), Qt::Key_Return);
    QVERIFY(QTest::qWaitForWindowExposed(&entry));
    entry.Edit1->setText(QStringLiteral("Erica"));
    // Through the window system, as a user's click comes: a blocked window drops it.
    QTest::mouseClick(entry.windowHandle(), Qt::LeftButton, {},
                      entry.OKBtn->mapTo(&entry, entry.OKBtn->rect().center()));
    QVERIFY(!entry.isVisible());
    QCOMPARE(child<QPlainTextEdit>(*window, "Memo2")->toPlainText(),
             QStringLiteral("WHERE Upper(Finname) LIKE Upper(\"%Erica%\")"));
}

// Expected names come in record order unless the statement sorts them. The checked box decides the
// column shown.
void tst_PQuery::run_data() {
    QTest::addColumn<QString>("nameBox");
    QTest::addColumn<QStringList>("statement");
    QTest::addColumn<QStringList>("expected");

    // Names are listed per record: both Clovers appear and the empty name keeps its entry, so a
    // list row matches a record.
    QTest::addRow("fresh, by plant: duplicates and empty names")
        << "CheckBox4" << FreshStatement
        << QStringList{"Clover", "Heather", "Clover", "", "Dog rose"};
    QTest::addRow("fresh, by local name")
        << "CheckBox2" << FreshStatement
        << QStringList{"Hvidkl\u00f8ver", "Lyng", "R\u00f8dkl\u00f8ver", "Selje-pil", "Hunde-rose"};
    // Without percent signs LIKE Upper("Brown") compares the whole value, which leaves Clover and
    // Heather, the first two rows.
    QTest::addRow("brown pollen") << "CheckBox4"
                                  << FreshStatement +
                                         QStringList{"WHERE Upper(colour) LIKE Upper(\"Brown\")"}
                                  << QStringList{"Clover", "Heather"};
    // The letter a occurs in four of the five botanical names; Trifolium repens has none and drops
    // out. DESC then starts with Trifolium pratense and ends with Calluna vulgaris.
    QTest::addRow("ORDER BY kept")
        << "CheckBox3"
        << FreshStatement + QStringList{"WHERE Botname LIKE \"%a%\"", "ORDER BY Botname DESC"}
        << QStringList{"Trifolium pratense", "Salix caprea", "Rosa canina", "Calluna vulgaris"};
}

void tst_PQuery::run() {
    QFETCH(QString, nameBox);
    QFETCH(QStringList, statement);
    QFETCH(QStringList, expected);
    auto window = open();
    auto *box = child<QCheckBox>(*window, qPrintable(nameBox));
    // Clicking a checked box would turn it off and choose another name column, so it is clicked
    // just when needed.
    if (!box->isChecked())
        QTest::mouseClick(box, Qt::LeftButton);
    runStatement(*window, statement);
    QCOMPARE(resultNames(*window), expected);
    QVERIFY(child<QListView>(*window, "ListBox2")->isVisible());
    QVERIFY(m_fixture->dialogs.messages().isEmpty());

    // A run that finds nothing hides the list and says so.
    runStatement(*window, FreshStatement + QStringList{"WHERE plant LIKE \"nothing\""});
    QVERIFY(resultNames(*window).isEmpty());
    QVERIFY(!child<QListView>(*window, "ListBox2")->isVisible());
    QCOMPARE(m_fixture->dialogs.messages(), QStringList{"No records Found"});
}

// A click on a found plant opens the record window in plant-list mode: the found names in its
// list, the pollen table on the chosen plant by the plant field's index.
void tst_PQuery::chosenPlantOpensTheRecordWindow() {
    auto window = open();
    auto *box = child<QCheckBox>(*window, "CheckBox2");
    if (!box->isChecked())
        QTest::mouseClick(box, Qt::LeftButton);
    runStatement(*window, FreshStatement);
    auto *list = child<QListView>(*window, "ListBox2");
    // The handler called below takes no row, so the choice is made through the list's current
    // index first.
    list->setCurrentIndex(list->model()->index(1, 0)); // "Lyng", the heather

    QStringList listed;
    QString shownPlant;
    bool shown = false;
    // Stands in for the user while the record window is open. It puts its findings in locals and
    // the checks follow outside, because QVERIFY returns without a value and this function has to
    // return an int.
    m_fixture->dialogs.modal = [&](QDialog *dialog) {
        shown = dialog->objectName() == QLatin1String("Pollen");
        if (auto *names = dialog->findChild<QListView *>(QStringLiteral("ListBox10")))
            for (int i = 0; i < names->model()->rowCount(); ++i)
                listed << names->model()->index(i, 0).data().toString();
        shownPlant = m_fixture->context->dataModule().Florasta().fieldByName("plant")->asString();
        return 0;
    };
    window->ListBox2Click();
    QVERIFY(shown);
    QCOMPARE(listed, resultNames(*window));
    QCOMPARE(shownPlant, QStringLiteral("Heather"));
    QVERIFY(m_fixture->dialogs.messages().isEmpty());
}

// Both rows read Clover, so the name alone cannot tell them apart; the botanical name shows which
// record was opened.
void tst_PQuery::sharedNameOpensTheChosenRecord_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("botname");
    QTest::addRow("first Clover") << 0 << "Trifolium repens";
    QTest::addRow("second Clover") << 2 << "Trifolium pratense";
}

// Two plants named Clover: each entry opens its own record, and so does the same entry of the
// record window's plant list.
void tst_PQuery::sharedNameOpensTheChosenRecord() {
    QFETCH(int, row);
    QFETCH(QString, botname);
    auto window = open();
    runStatement(*window, FreshStatement);
    auto *list = child<QListView>(*window, "ListBox2");
    QCOMPARE(list->model()->index(row, 0).data().toString(), QStringLiteral("Clover"));

    QString opened;
    QString fromPlantList;
    m_fixture->dialogs.modal = [&](QDialog *dialog) {
        engine::Table &table = m_fixture->context->dataModule().Florasta();
        opened = table.fieldByName("Botname")->asString();
        dialog->show();
        // Moves the table to its first record, so that the second Clover has to be found again by
        // the click on the list.
        table.first();
        auto *names = child<QListView>(*dialog, "ListBox10");
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                          names->visualRect(names->model()->index(row, 0)).center());
        fromPlantList = table.fieldByName("Botname")->asString();
        return 0;
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
    QCOMPARE(opened, botname);
    QCOMPARE(fromPlantList, botname);
    QVERIFY(m_fixture->dialogs.messages().isEmpty());
}

// The button beside the list shows with it and writes the listed records, in the list's order.
void tst_PQuery::resultExportsTheShownRecords() {
    auto window = open();
    auto *button = child<QPushButton>(*window, "ExportButton");
    QVERIFY(!button->isVisible());
    runStatement(*window,
                 FreshStatement + QStringList{"WHERE plant = \"Clover\" ORDER BY Botname"});
    QVERIFY(button->isVisible());
    QCOMPARE(resultNames(*window), QStringList({"Clover", "Clover"}));

    const QString csv = m_fixture->programDir() + QStringLiteral("clover.csv");
    m_fixture->dialogs.files.enqueue(csv);
    m_fixture->dialogs.modal = [](QDialog *) { return int(QDialog::Accepted); };
    QTest::mouseClick(button, Qt::LeftButton);
    // value(0) gives an empty string when there was no message, so the check fails with text
    // instead of stopping on a bad index.
    QVERIFY2(m_fixture->dialogs.messages().value(0).startsWith("Written to "),
             qPrintable(m_fixture->dialogs.messages().join('\n')));
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // header, two records, nothing after the last line end
    QVERIFY2(lines[1].contains(",Clover,Trifolium pratense,"), lines[1].constData());
    QVERIFY2(lines[2].contains(",Clover,Trifolium repens,"), lines[2].constData());
}

// The print button beside the list and the File menu's item hand the listed records, in the
// list's order, to the atlas command the program installed.
void tst_PQuery::resultPrintsTheShownRecords() {
    QList<QList<qint64>> handed;
    records::PrintHooks hooks;
    hooks.printAtlas = [&](app::ProgramContext &, QWidget *, const QList<qint64> &records) {
        handed << records;
    };
    records::setPrintHooks(hooks);
    auto window = open();
    auto *button = child<QPushButton>(*window, "PrintButton");
    auto *item = child<QAction>(*window, "PrintResult1");
    QCOMPARE(item->text(), m_fixture->context->text(int(lang::Added::PrintResultItem)));
    QCOMPARE(button->accessibleName(), m_fixture->context->text(int(lang::Added::PrintResultHint)));
    QVERIFY(!button->isVisible());
    // DESC gives Trifolium repens, then Trifolium pratense; the last check looks up the first
    // number handed over and expects repens.
    runStatement(*window,
                 FreshStatement + QStringList{"WHERE plant = \"Clover\" ORDER BY Botname DESC"});
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    item->trigger();
    // The hook refers to locals of this test, so it is taken out before they go.
    records::setPrintHooks({});
    QCOMPARE(handed.size(), 2);
    QCOMPARE(handed[0].size(), 2);
    QCOMPARE(handed[1], handed[0]);
    QVERIFY(handed[0][0] != handed[0][1]);
    const auto db =
        engine::Connection::openFile(m_fixture->atlas(), engine::Connection::Mode::ReadOnly);
    // Lbr is the number that the list hands on; reading it back through a separate read-only
    // connection shows which plant it means.
    engine::Statement first(
        *db, QStringLiteral("SELECT Botname FROM Floratab WHERE Lbr = %1").arg(handed[0][0]));
    QVERIFY(first.step());
    QCOMPARE(first.value(0).bytes, QByteArray("Trifolium repens"));
}

// A statement the engine refuses leaves the earlier result in place, still visible, and gives one
// message that names the unknown field.
void tst_PQuery::rejectedStatementKeepsTheList() {
    auto window = open();
    runStatement(*window, FreshStatement);
    const QStringList before = resultNames(*window);
    runStatement(*window,
                 FreshStatement + QStringList{"WHERE Upper(nosuchfield) LIKE Upper(\"x\")"});
    QCOMPARE(m_fixture->dialogs.messages().size(), 1);
    const QString message = m_fixture->dialogs.messages().constFirst();
    QVERIFY2(message.startsWith(QStringLiteral("Whops something went wrong\n\n")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("nosuchfield")), qPrintable(message));
    QCOMPARE(resultNames(*window), before);
    QVERIFY(child<QListView>(*window, "ListBox2")->isVisible());

    // An empty statement runs the search over every plant, and asks nothing.
    m_fixture->dialogs.shown.clear();
    // The empty statement is replaced by the fresh one in the composer too, and the result has the
    // fixture's five plants.
    runStatement(*window, {});
    QCOMPARE(window->composer().lines(), FreshStatement);
    QCOMPARE(resultNames(*window).size(), QueryFixture::rows().size());
    QVERIFY(m_fixture->dialogs.shown.isEmpty());
}

// The second statement is good SQL, so it runs, but its result lacks the Plant column that the
// list shows. Unlike after a refused statement, the old names must go, since they belong to
// another result.
void tst_PQuery::missingNameFieldEmptiesTheList() {
    auto window = open();
    runStatement(*window, FreshStatement);
    runStatement(*window, {QStringLiteral("SELECT Botname FROM Floratab")});
    QCOMPARE(m_fixture->dialogs.messages().size(), 1);
    QVERIFY(m_fixture->dialogs.messages().constFirst().contains(QStringLiteral("Plant")));
    QVERIFY(resultNames(*window).isEmpty());
    QVERIFY(child<QListView>(*window, "ListBox2")->isVisible());
}

// Stopping with Esc must end the search and not the window, keep the former names and show no
// message. While the search runs, StopButton stands in for the run button, which comes back
// afterwards.
void tst_PQuery::longSearchCanBeStopped() {
    auto window = open();
    runStatement(*window, FreshStatement);
    const QStringList before = resultNames(*window);
    // Five copies of the atlas joined give 3,125 rows per plant row: enough to stop midway.
    window->composer().setLines(
        {QStringLiteral("SELECT a.plant AS Plant FROM Floratab a, Floratab b, Floratab c, "
                        "Floratab d, Floratab e, Floratab f, Floratab g, Floratab h")});
    QSignalSpy finished(window.get(), &TPQuery::runFinished);
    window->SpeedButton11Click();
    QVERIFY(window->isRunning());
    QVERIFY(!child<QToolButton>(*window, "SpeedButton11")->isVisible());
    QVERIFY(child<QToolButton>(*window, "StopButton")->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    // The signal may have come during the key press; wait() reports just a signal that arrives
    // later, so the count is looked at first.
    QVERIFY(finished.count() == 1 || finished.wait(20000));
    QVERIFY(window->isVisible());
    QVERIFY(!window->isRunning());
    QCOMPARE(resultNames(*window), before);
    QVERIFY(m_fixture->dialogs.messages().isEmpty());
    QVERIFY(child<QToolButton>(*window, "SpeedButton11")->isVisible());
}

// The busy cursor goes with the window, also when the search it shows is still running.
void tst_PQuery::closingMidSearchRestoresTheCursor() {
    auto window = open();
    // Eight uses of the five-row table give 5 to the power of 8, or 390,625 rows, so that the
    // search is still running when the window closes.
    window->composer().setLines(
        {QStringLiteral("SELECT a.plant AS Plant FROM Floratab a, Floratab b, Floratab c, "
                        "Floratab d, Floratab e, Floratab f, Floratab g, Floratab h")});
    window->SpeedButton11Click();
    QVERIFY(window->isRunning());
    QVERIFY(QGuiApplication::overrideCursor());
    window->close();
    QVERIFY(!QGuiApplication::overrideCursor());
    QTest::qWait(50); // a late word from the stopped run changes nothing
    QVERIFY(!QGuiApplication::overrideCursor());
    window.reset();
    QVERIFY(!QGuiApplication::overrideCursor());
}

// No thread to be had (a new thread's stack does not fit in the address space left): the run
// button reports it and the window goes on as before.
void tst_PQuery::runThatCannotStartIsReported() {
    auto window = open();
    window->composer().setLines(FreshStatement);
    QFile status(QStringLiteral("/proc/self/status"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    rlim_t used = 0;
    // "VmSize:" is seven characters, hence mid(7). The figure is in kB: "204800 kB" gives 204800
    // times 1024, or 209,715,200 bytes.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            used = line.mid(7).trimmed().split(' ').first().toULongLong() * 1024;
    QVERIFY(used > 0);
    // Stacks of threads that have ended are kept for reuse; a larger default needs a new one.
    pthread_attr_t defaults;
    QCOMPARE(pthread_getattr_default_np(&defaults), 0);
    pthread_attr_t huge;
    QCOMPARE(pthread_attr_init(&huge), 0);
    QCOMPARE(pthread_attr_setstacksize(&huge, size_t(1) << 30), 0);
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
    // The hard limit is left alone; a process without privileges may raise its soft limit again
    // just up to that.
    rlimit tight = before;
    tight.rlim_cur = used + (rlim_t(64) << 20);
    QCOMPARE(pthread_setattr_default_np(&huge), 0);
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    window->SpeedButton11Click();
    // Limits are put back at once, before the checks: a failing QVERIFY returns from the function,
    // and the later tests would then run short of memory.
    setrlimit(RLIMIT_AS, &before);
    pthread_setattr_default_np(&defaults);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&defaults);

    QVERIFY(!window->isRunning());
    QCOMPARE(m_fixture->dialogs.messages().size(), 1);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(child<QToolButton>(*window, "SpeedButton11")->isEnabled());
    runStatement(*window, FreshStatement);
    QCOMPARE(resultNames(*window).size(), QueryFixture::rows().size());
}

// typed is the name given in the dialog, file the name expected on disk. The suffix SQL is added
// to a name without one, so brown becomes brown.SQL, while klover.sql keeps its small letters.
void tst_PQuery::saveAndLoad_data() {
    QTest::addColumn<QStringList>("statement");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::addRow("fresh, trailing blank kept") << FreshStatement << "fresh.SQL"
                                                << "fresh.SQL";
    QTest::addRow("no extension typed")
        << FreshStatement +
               QStringList{"WHERE Upper(colour) LIKE Upper(\"Brown\")", "", "ORDER BY plant"}
        << "brown"
        << "brown.SQL";
    QTest::addRow("empty statement") << QStringList{} << "empty.SQL"
                                     << "empty.SQL";
    QTest::addRow("characters of the code page")
        << FreshStatement +
               QStringList{"WHERE Upper(Finname) LIKE Upper(\"%kl\u00f8ver \u00b5m%\")"}
        << "klover.sql"
        << "klover.sql";
}

// Saves the statement, replaces it with New1Click and loads the file, so the lines compared at the
// end have to come from the file.
void tst_PQuery::saveAndLoad() {
    QFETCH(QStringList, statement);
    QFETCH(QString, typed);
    QFETCH(QString, file);
    auto window = open();
    const QString sql = m_fixture->programDir() + QStringLiteral("sql/");
    window->composer().setLines(statement);
    m_fixture->dialogs.files.enqueue(sql + typed);
    child<QAction>(*window, "SaveQuery1")->trigger();
    // Saving chooses with the open-file dialog (no question about a file that exists), whose
    // button says what it does.
    QCOMPARE(m_fixture->dialogs.shown.constLast().kind, QStringLiteral("openFile"));
    const auto request = m_fixture->dialogs.shown.constLast().request;
    QCOMPARE(request.title, QStringLiteral("Save sql"));
    QCOMPARE(request.acceptLabel, QStringLiteral("Save"));
    QCOMPARE(request.directory, m_fixture->programDir() + QStringLiteral("sql"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("SQL"));
    QCOMPARE(request.filter, QStringLiteral("Query files SQL(*.SQL)|*.SQL"));
    QVERIFY(QFile::exists(sql + file));
    QFile saved(sql + file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // Each line, the last one too, ends with CR LF: the two fresh lines give a count of 2, and the
    // empty statement gives 0.
    QCOMPARE(bytes.count("\r\n"), statement.size());

    window->New1Click();
    m_fixture->dialogs.files.enqueue(sql + file);
    window->SpeedButton10Click();
    QCOMPARE(m_fixture->dialogs.shown.constLast().request.title, QStringLiteral("Load Sql"));
    QCOMPARE(m_fixture->dialogs.shown.constLast().request.acceptLabel, QString());
    QCOMPARE(m_fixture->dialogs.shown.constLast().request.fileName, sql + file);
    QCOMPARE(window->composer().lines(), statement);
    QCOMPARE(statementList(*window), statement);
    QVERIFY(m_fixture->dialogs.messages().isEmpty());
}

// The reader takes CR LF, CR and LF, and an end after the last line adds no empty line. The
// Windows-1252 row has the bytes E6, F8 and E5, which stand for æ, ø and å and would not be valid
// UTF-8.
void tst_PQuery::loadLineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QStringList two{"SELECT * ", "FROM Floratab"};
    QTest::addRow("CR LF") << QByteArray("SELECT * \r\nFROM Floratab\r\n") << two;
    QTest::addRow("CR") << QByteArray("SELECT * \rFROM Floratab\r") << two;
    QTest::addRow("LF") << QByteArray("SELECT * \nFROM Floratab\n") << two;
    QTest::addRow("last line without an end") << QByteArray("SELECT * \r\nFROM Floratab") << two;
    QTest::addRow("one line") << QByteArray("SELECT * FROM Floratab")
                              << QStringList{"SELECT * FROM Floratab"};
    QTest::addRow("empty file") << QByteArray() << QStringList{};
    QTest::addRow("Windows-1252") << QByteArray("WHERE x LIKE \"\xe6\xf8\xe5\"\r\n")
                                  << QStringList{"WHERE x LIKE \"\u00e6\u00f8\u00e5\""};
}

void tst_PQuery::loadLineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const QString path = m_fixture->programDir() + QStringLiteral("sql/test.SQL");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    auto window = open();
    m_fixture->dialogs.files.enqueue(path);
    child<QAction>(*window, "LoadQuery1")->trigger();
    QCOMPARE(window->composer().lines(), lines);
}

// A failed load or save gives a message and leaves the statement as it was. The name chosen
// without a suffix turns up as missing.SQL in the message, so the suffix is added before the file
// is opened.
void tst_PQuery::unreadableFileLeavesTheStatement() {
    auto window = open();
    const QStringList statement =
        FreshStatement + QStringList{"WHERE Upper(plant) LIKE Upper(\"%a%\")"};
    window->composer().setLines(statement);
    m_fixture->dialogs.files.enqueue(m_fixture->programDir() + QStringLiteral("sql/missing"));
    window->SpeedButton10Click();
    QCOMPARE(m_fixture->dialogs.messages().size(), 1);
    QVERIFY(m_fixture->dialogs.messages().constFirst().contains(QStringLiteral("missing.SQL")));
    QCOMPARE(window->composer().lines(), statement);

    // Saving where no folder exists reports it and changes nothing either.
    m_fixture->dialogs.files.enqueue(m_fixture->programDir() + QStringLiteral("nofolder/a.SQL"));
    window->SpeedButton9Click();
    // Messages add up over the test, so 2 means one from the load and one from the save.
    QCOMPARE(m_fixture->dialogs.messages().size(), 2);
    QCOMPARE(window->composer().lines(), statement);
}

void tst_PQuery::printToPdf() {
    auto window = open();
    runStatement(*window,
                 FreshStatement + QStringList{"WHERE Upper(colour) LIKE Upper(\"Brown\")"});
    const QString pdf = m_fixture->programDir() + QStringLiteral("query.pdf");
    bool printToFileTicked = false;
    // Dialogs other than the print dialog are turned down. For the print dialog the test notes
    // whether printing to a file is offered and a file name is already set, and then puts its own
    // path in.
    m_fixture->dialogs.modal = [&](QDialog *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        if (!print)
            return int(QDialog::Rejected);
        printToFileTicked = print->testOption(QAbstractPrintDialog::PrintToFile) &&
                            !print->printer()->outputFileName().isEmpty();
        print->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    };
    child<QAction>(*window, "Printquery1")->trigger();
    QVERIFY(printToFileTicked);
    QVERIFY(m_fixture->dialogs.messages().isEmpty());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("%PDF"));

    // The page holds the statement, line by line, and the result list shown beneath it.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QProcess extract;
    extract.start(pdftotext, {pdf, QStringLiteral("-")});
    QVERIFY(extract.waitForFinished(20000));
    QCOMPARE(extract.exitCode(), 0);
    const QStringList printed =
        QString::fromUtf8(extract.readAllStandardOutput()).split(QLatin1Char('\n'));
    QStringList lines;
    // Layout adds blank lines and spacing, so empty lines are dropped and runs of blanks reduced
    // to one. The expected lines are simplified in the same way, as "SELECT * " ends in a blank.
    for (const QString &line : printed)
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    QStringList expected;
    for (const QString &line : window->composer().lines())
        expected << line.simplified();
    // An empty result would let the comparison below pass without proving that names are printed.
    const QStringList names = resultNames(*window);
    QVERIFY(!names.isEmpty());
    expected << names;
    // The page's number stands at its foot.
    QCOMPARE(lines, expected << QStringLiteral("1"));
}

QTEST_MAIN(tst_PQuery)
#include "tst_pquery.moc"
