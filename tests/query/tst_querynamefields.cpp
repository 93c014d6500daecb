// The query builder's name fields search the columns the record window shows under the same
// labels: "Plant Name" the local name, "English Name" (the field after the eleven of the design)
// the English one; and a run with no condition lists every plant.
#include "queryfixture.h"

#include "query/querybuilderstate.h"
#include "query/tpolleneditdlg.h"
#include "query/tpquery.h"

#include "lang/addedtexts.h"
#include "lang/languagetable.h"
#include "support/widgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace florasta;
using namespace florasta::query;
using florasta::query::test::FreshStatement;
using florasta::query::test::QueryFixture;
using florasta::query::test::resultNames;
using florasta::support::child;

namespace {} // namespace

class TestQueryNameFields : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<QueryFixture>(); }
    void cleanup() { m_fixture.reset(); }
    void englishNameFieldInTheSearchArea_data();
    void englishNameFieldInTheSearchArea();
    void nameFieldsFindByTheirColumns_data();
    void nameFieldsFindByTheirColumns();
    void runWithoutAStatementListsEveryPlant();

private:
    std::unique_ptr<TPQuery> open();
    QStringList run(TPQuery &window);

    std::unique_ptr<QueryFixture> m_fixture;
};

std::unique_ptr<TPQuery> TestQueryNameFields::open() {
    auto window = std::make_unique<TPQuery>(*m_fixture->context);
    window->prepareOpening();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the query builder did not become active");
    return window;
}

QStringList TestQueryNameFields::run(TPQuery &window) {
    QSignalSpy finished(&window, &TPQuery::runFinished);
    window.SpeedButton11Click();
    if (!finished.wait(20000))
        return {QStringLiteral("<no run>")};
    return resultNames(window);
}

void TestQueryNameFields::englishNameFieldInTheSearchArea_data() {
    QTest::addColumn<QString>("code");
    QTest::addRow("English") << "44";
    QTest::addRow("Danish") << "45";
}

void TestQueryNameFields::englishNameFieldInTheSearchArea() {
    QFETCH(QString, code);
    lang::LanguageTable table;
    table.loadFromFile(QStringLiteral(FLORASTA_LANG_DIR "/Wlang32.") + code);
    m_fixture->context->setLanguageTable(table);
    auto window = open();
    QLineEdit *english = window->searchEdit(12);
    QVERIFY(english);
    QCOMPARE(english->objectName(), QStringLiteral("Edit12"));
    // Labelled as the record window labels the English name, the local name keeps row 349.
    QCOMPARE(window->searchLabel(12)->text(), table.row(381));
    QCOMPARE(window->searchLabel(1)->text(), table.row(349));
    QCOMPARE(english->accessibleName(), table.row(381));
    QCOMPARE(english->toolTip(), table.row(int(lang::Added::EnglishNameSearchHint)));
    // One step below the eleven, right-aligned with them, inside the search area's frame.
    QCOMPARE(english->geometry(), QRect(192, 336, 57, 21));
    QCOMPARE(window->searchLabel(12)->geometry().right() + 1, 178);
    // Its label does not take the name of the design's Label12, the predefined entries' label.
    QCOMPARE(window->searchLabel(12)->objectName(), QStringLiteral("EnglishNameLabel"));
    QCOMPARE(window->findChildren<QLabel *>(QStringLiteral("Label12")).size(), 1);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label12"))->text(), table.row(397));
    const QRect frame = child<QFrame>(*window, "Bevel3")->geometry();
    QVERIFY(frame.contains(english->geometry()));
    QVERIFY(frame.contains(window->searchLabel(12)->geometry()));
    for (int field = 1; field <= 11; ++field)
        QCOMPARE(window->searchEdit(field)->geometry().topLeft(),
                 QPoint(192, QList<int>{93, 116, 138, 160, 182, 204, 226, 248, 270, 292, 314}.at(
                                 field - 1)));
    // Tab reaches it right after the eleven.
    window->searchEdit(11)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->searchEdit(11), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), english);
}

void TestQueryNameFields::nameFieldsFindByTheirColumns_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("found"); // by the English name
    QTest::addRow("Plant Name, a local name")
        << 1 << "lyng"
        << "WHERE Upper(Finname) LIKE Upper(\"%lyng%\")" << QStringList{"Heather"};
    QTest::addRow("Plant Name, Danish letters")
        << 1 << "kløver"
        << "WHERE Upper(Finname) LIKE Upper(\"%kløver%\")" << QStringList{"Clover", "Clover"};
    QTest::addRow("Plant Name is not the English name")
        << 1 << "heather"
        << "WHERE Upper(Finname) LIKE Upper(\"%heather%\")" << QStringList{};
    QTest::addRow("English Name") << 12 << "rose"
                                  << "WHERE Upper(plant) LIKE Upper(\"%rose%\")"
                                  << QStringList{"Dog rose"};
    QTest::addRow("English Name is not the local name")
        << 12 << "lyng"
        << "WHERE Upper(plant) LIKE Upper(\"%lyng%\")" << QStringList{};
}

void TestQueryNameFields::nameFieldsFindByTheirColumns() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QStringList, found);
    auto window = open();
    TPollenEditdlg &entry = QueryBuilderState::of(*m_fixture->context).PollenEditdlg();
    // A click, as on the other name fields, offers the entry dialog under the field's label.
    QTest::mouseClick(window->searchEdit(field), Qt::LeftButton);
    QVERIFY(entry.isVisible());
    QCOMPARE(entry.Label1->text(), window->searchLabel(field)->text());
    QTest::keyClicks(entry.Edit1, typed);
    QTest::keyClick(entry.Edit1, Qt::Key_Return);
    QCOMPARE(child<QPlainTextEdit>(*window, "Memo2")->toPlainText(), line);
    child<QToolButton>(*window, "SpeedButton14")->click();
    QCOMPARE(window->composer().lines(), FreshStatement + QStringList{line});
    auto *byEnglish = child<QCheckBox>(*window, "CheckBox4");
    if (!byEnglish->isChecked())
        QTest::mouseClick(byEnglish, Qt::LeftButton);
    QCOMPARE(run(*window), found);
    QCOMPARE(m_fixture->dialogs.messages(),
             found.isEmpty() ? QStringList{"No records Found"} : QStringList{});
}

void TestQueryNameFields::runWithoutAStatementListsEveryPlant() {
    auto window = open();
    // Stored from an edit left empty: the statement holds no line at all.
    window->SpeedButton8Click();
    child<QPlainTextEdit>(*window, "Memo1")->clear();
    window->SpeedButton7Click();
    QCOMPARE(window->composer().lines(), QStringList{});
    auto *byEnglish = child<QCheckBox>(*window, "CheckBox4");
    if (!byEnglish->isChecked())
        QTest::mouseClick(byEnglish, Qt::LeftButton);
    QCOMPARE(run(*window), (QStringList{"Clover", "Heather", "Clover", "", "Dog rose"}));
    // The statement shown is the one that ran.
    QCOMPARE(window->composer().lines(), FreshStatement);
    const auto *list = child<QListWidget>(*window, "ListBox1");
    QCOMPARE(list->count(), 2);
    QCOMPARE(m_fixture->dialogs.messages(), QStringList{});
}

QTEST_MAIN(TestQueryNameFields)
#include "tst_querynamefields.moc"
