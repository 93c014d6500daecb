/*
 * Drives DBNavigator as a user would and checks which buttons are enabled, what the table then
 * holds and what the tool tips say. The table tests attach a table with setTable(), click buttons
 * and read back the button states, the table or the stored rows. Where a click raises a question
 * or a message, ScriptedDialogs is created beforehand, with the answer already queued, and lists
 * what was shown afterwards. The last two tests need no table, since hints, keys and remarks
 * belong to the navigator alone.
 */
#include "tablefixture.h"

#include "dbwidgets/dbnavigator.h"

#include "engine/field.h"
#include "support/scripteddialogs.h"

#include <QTest>
#include <QToolButton>

using namespace florasta;
using namespace florasta::dbwidgets;
using engine::Table;
using Dialogs = platform::Dialogs;

namespace {

// The CHECK refuses the one value 'Bad', so a test can make a post fail in the database while NULL
// and other names go through.
const QString checkedDdl = QStringLiteral(
    "CREATE TABLE \"%1\" (Lbr INTEGER PRIMARY KEY AUTOINCREMENT, "
    "plant VARCHAR(10) CHECK (plant IS NULL OR plant <> 'Bad'), Botname VARCHAR(20));");

// The enabled buttons as letters in button order (O for Post), "-" for a disabled one.
QString enabled(const DBNavigator &navigator) {
    // Indexed by the button's enum value, so a change to the order or number of buttons needs the
    // same change here and in the expected strings below.
    const QString letters = QStringLiteral("FPNLIDEOCR");
    QString out;
    for (int i = 0; i < DBNavigator::ButtonCount; ++i)
        out += navigator.button(DBNavigator::Button(i))->isEnabled() ? letters[i] : u'-';
    return out;
}

} // namespace

class TestDbNavigator : public QObject {
    Q_OBJECT

private slots:
    void buttonsFollowTheTable_data();
    void buttonsFollowTheTable();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void failedPostIsShownAndStaysInEdit();
    void hintsShowTheirShortPart();
    void toolTipsNameTheKeys();
};

// Each row gives the number of records, the steps to take, separated by spaces, and the enabled
// buttons expected at the end. The table is open before the first step, so a row without steps
// shows the state after opening.
void TestDbNavigator::buttonsFollowTheTable_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("buttons");
    QTest::addRow("closed") << 2 << "close"
                            << "----------";
    QTest::addRow("opened on the first record") << 2 << ""
                                                << "--NLIDE--R";
    QTest::addRow("after next") << 2 << "next"
                                << "FPNLIDE--R";
    // With two records, the first "next" reaches the second one and leaves Next and Last enabled,
    // as the row above expects. The second "next" finds no further record, and that turns both
    // off.
    QTest::addRow("past the last record") << 2 << "next next"
                                          << "FP--IDE--R";
    QTest::addRow("last") << 2 << "last"
                          << "FP--IDE--R";
    QTest::addRow("editing") << 2 << "next edit"
                             << "FPNLID-OCR";
    QTest::addRow("inserting at the first record") << 2 << "insert"
                                                   << "--NLID-OCR";
    // Delete is off here but on in the next row: an empty table has nothing to delete until a new
    // record is begun.
    QTest::addRow("empty table: Edit starts a new record") << 0 << ""
                                                           << "----I-E--R";
    QTest::addRow("empty table, new record") << 0 << "insert"
                                             << "----ID-OCR";
}

void TestDbNavigator::buttonsFollowTheTable() {
    QFETCH(int, records);
    QFETCH(QString, actions);
    QFETCH(QString, buttons);
    QVector<QPair<QString, QString>> plants;
    for (int i = 0; i < records; ++i)
        plants.append({QStringLiteral("P%1").arg(i), QString()});
    test::TableFixture f(plants);
    DBNavigator navigator;
    navigator.setTable(&f.table);
    // List here every word the rows use, except "close": for an unknown word value() returns a
    // default Button, number 0, and the test would click that one without complaint.
    const QHash<QString, DBNavigator::Button> byName{
        {"next", DBNavigator::Next},
        {"last", DBNavigator::Last},
        {"edit", DBNavigator::Edit},
        {"insert", DBNavigator::Insert},
    };
    // Skipping empty parts makes an empty action string mean no steps; otherwise it would yield
    // one empty word and a click.
    for (const QString &action : actions.split(u' ', Qt::SkipEmptyParts)) {
        if (action == QLatin1String("close"))
            f.table.close();
        else
            navigator.click(byName.value(action));
    }
    QCOMPARE(enabled(navigator), buttons);
}

void TestDbNavigator::deleteAsksFirst_data() {
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::addRow("OK deletes") << Dialogs::Button::Ok << QStringList{QStringLiteral("Birch")};
    QTest::addRow("Cancel keeps") << Dialogs::Button::Cancel
                                  << QStringList{QStringLiteral("Alder"), QStringLiteral("Birch")};
}

void TestDbNavigator::deleteAsksFirst() {
    QFETCH(Dialogs::Button, answer);
    QFETCH(QStringList, left);
    platform::ScriptedDialogs dialogs;
    dialogs.answers.enqueue(answer);
    test::TableFixture f({{"Alder", QString()}, {"Birch", QString()}});
    DBNavigator navigator;
    navigator.setTable(&f.table);
    navigator.button(DBNavigator::Delete)->click();
    // The question is asked and answered inside click(), so it can be checked at once. A wrong
    // count ends the test here, before shown[0] is read.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("ask"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Delete record?"));
    QStringList stored;
    for (const auto &value : f.column("plant"))
        stored.append(QString::fromUtf8(value.bytes));
    QCOMPARE(stored, left);
}

void TestDbNavigator::failedPostIsShownAndStaysInEdit() {
    platform::ScriptedDialogs dialogs;
    // Declared before the table, so it is destroyed after it and the directory outlives the table
    // that uses it.
    QTemporaryDir dir;
    const QString file =
        engine::test::createTable(dir.path(), QStringLiteral("Floratab"), checkedDdl);
    engine::test::insertPlants(file, {{"Alder", QString()}});
    Table table;
    table.setDatabaseName(dir.path());
    table.setTableName(QStringLiteral("Floratab"));
    table.open();
    DBNavigator navigator;
    navigator.setTable(&table);
    navigator.button(DBNavigator::Edit)->click();
    table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Bad"));
    navigator.button(DBNavigator::Post)->click();
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages()[0].contains(QLatin1String("Cannot post")));
    // A refused post must lose nothing: the table stays in Edit, the field keeps the typed "Bad",
    // and Post stays enabled for another try.
    QCOMPARE(table.state(), Table::State::Edit);
    QCOMPARE(table.fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("Bad"));
    QVERIFY(navigator.button(DBNavigator::Post)->isEnabled());
}

void TestDbNavigator::hintsShowTheirShortPart() {
    DBNavigator navigator;
    // Hints go to the buttons by position, and the text before "|" is the short part, so "Las|
    // record" gives "Las". Four hints leave Refresh without a tool tip.
    navigator.setHints({QStringLiteral("First record"), QStringLiteral("Prior record"),
                        QStringLiteral("Next record"), QStringLiteral("Las| record")});
    QCOMPARE(navigator.button(DBNavigator::First)->toolTip(), QStringLiteral("First record"));
    QCOMPARE(navigator.button(DBNavigator::Last)->toolTip(), QStringLiteral("Las"));
    QCOMPARE(navigator.button(DBNavigator::Last)->accessibleName(), QStringLiteral("Las"));
    QCOMPARE(navigator.button(DBNavigator::Refresh)->toolTip(), QString());
}

// The key and the remark stand beside the hint in the tool tip, whichever comes first, and
// stay out of the name a screen reader speaks.
void TestDbNavigator::toolTipsNameTheKeys() {
    DBNavigator navigator;
    // The key is set before the hints and the remark after them, so the tool tip has to be put
    // together again at each call.
    navigator.setKey(DBNavigator::Next, QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    navigator.setHints({QStringLiteral("First record"), QStringLiteral("Prior record"),
                        QStringLiteral("Next record|Shows the next record")});
    navigator.setRemark(DBNavigator::Next, QStringLiteral("Steps through the whole atlas"));
    QCOMPARE(navigator.button(DBNavigator::Next)->toolTip(),
             QStringLiteral("Next record (Ctrl+PgDown)\nSteps through the whole atlas"));
    QCOMPARE(navigator.button(DBNavigator::Next)->accessibleName(), QStringLiteral("Next record"));
    QCOMPARE(navigator.hints().at(DBNavigator::Next), QStringLiteral("Next record"));
    // A null remark takes its line away again, newline included, and leaves hint and key as they
    // were.
    navigator.setRemark(DBNavigator::Next, QString());
    QCOMPARE(navigator.button(DBNavigator::Next)->toolTip(),
             QStringLiteral("Next record (Ctrl+PgDown)"));
    QCOMPARE(navigator.button(DBNavigator::Prior)->toolTip(), QStringLiteral("Prior record"));
}

QTEST_MAIN(TestDbNavigator)
#include "tst_dbnavigator.moc"
