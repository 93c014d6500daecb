/*
 * Tests the edit, combo box, memo, check box and text controls against a real table in a temporary
 * file. A test ties a control to a field, drives it with keys, clicks or steps between records,
 * then compares what the control shows, the table's state and field, and the value stored in the
 * file. Typing puts the table into the Edit state but leaves the field as it was; the text reaches
 * the field when the focus leaves or at post, and the file at post. Tests that depend on the focus
 * put their control into a Window, while others use it without showing it.
 */
#include "tablefixture.h"

#include "dbwidgets/dbcheckbox.h"
#include "dbwidgets/dbcombobox.h"
#include "dbwidgets/dbedit.h"
#include "dbwidgets/dbmemo.h"
#include "dbwidgets/dbtext.h"

#include "engine/field.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace florasta;
using namespace florasta::dbwidgets;
using engine::SqlValue;
using engine::Table;

// Lets QTest keep an SqlValue in a data column, as checkBoxStates_data does. The macro has to
// stand outside all namespaces, hence the full type name.
Q_DECLARE_METATYPE(florasta::engine::SqlValue)

namespace {

// A shown, active window holding the control under test and a plain edit to move the focus to.
struct Window {
    // Takes the control over: the layout makes it a child of `widget`, which deletes it. The
    // control must therefore come from new and not live on the stack.
    explicit Window(QWidget *control) {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(control);
        layout->addWidget(other);
        widget.show();
        QApplication::setActiveWindow(&widget);
        // Widgets get the keyboard focus only in an active window, so setFocus() has to wait for
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&widget));
        control->setFocus();
    }
    // Takes the focus from the control, which is the moment it writes its text to the field.
    void leave() { other->setFocus(); }
    QWidget widget;
    // Exists before the constructor's body runs, which hands it to the layout; `widget` deletes it
    // along with the control.
    QLineEdit *other = new QLineEdit;
};

QString storedText(const SqlValue &value) {
    // Keeps null apart from an empty text, which would otherwise compare as equal.
    return value.isNull() ? QStringLiteral("<null>") : QString::fromUtf8(value.bytes);
}

} // namespace

class TestDbControls : public QObject {
    Q_OBJECT

private slots:
    void editShowsTheRecordWithoutSignallingAChange();
    void typingStartsEditingAndFocusExitWrites();
    void typingIntoAClosedTableChangesNothing();
    void escapeBringsBackTheStoredText();
    void typingLimit_data();
    void typingLimit();
    void longerStoredTextIsShownWholeAndCanOnlyShrink();
    void postRewritesOnlyTouchedFields();
    void autoIncrementFieldIsReadOnly();
    void comboBoxKeepsItsTextWhenItemsChange();
    void comboBoxPickWritesTheField();
    void comboBoxExitComesAfterTheWrite();
    void comboBoxDoesNotCompleteTypedText();
    void comboBoxPassedThroughChangesNothing_data();
    void comboBoxPassedThroughChangesNothing();
    void comboBoxTellsAChangeOfThisVisit();
    void memoWritesMultipleLines();
    void altOrCtrlKeysTypeNothing_data();
    void altOrCtrlKeysTypeNothing();
    void ctrlKeysOfTheControlStillWork();
    void checkBoxStates_data();
    void checkBoxStates();
    void checkBoxClickStoresTrueThenFalse();
    void textFollowsTheRecord();
};

void TestDbControls::editShowsTheRecordWithoutSignallingAChange() {
    test::TableFixture f({{"Alder", "Alnus"}, {"Birch", "Betula"}});
    DBEdit edit;
    // Set up before the field and table are, so a signal from the first display of the record
    // would be counted too.
    QSignalSpy changes(&edit.binding(), &FieldBinding::modified);
    edit.setFieldName(QStringLiteral("plant"));
    edit.setTable(&f.table);
    QCOMPARE(edit.text(), QStringLiteral("Alder"));
    f.table.next();
    QCOMPARE(edit.text(), QStringLiteral("Birch"));
    f.table.edit();
    // A change made through the field, not typed: the edit must follow it at once, yet not report
    // it as the user's.
    f.table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Beech"));
    QCOMPARE(edit.text(), QStringLiteral("Beech"));
    f.table.close();
    QCOMPARE(edit.text(), QString());
    QCOMPARE(changes.count(), 0);
    QVERIFY(!edit.binding().isModified());
}

void TestDbControls::typingStartsEditingAndFocusExitWrites() {
    test::TableFixture f({{"Alder", "Alnus"}});
    auto *edit = new DBEdit;
    edit->setFieldName(QStringLiteral("plant"));
    edit->setTable(&f.table);
    // The fixture is declared before the window in these tests, so the control is destroyed before
    // the table it is bound to.
    Window window(edit);
    QSignalSpy changes(&edit->binding(), &FieldBinding::modified);
    // With the old text selected, the first letter replaces it, which leaves "Oak" and not a mix
    // with "Alder".
    edit->selectAll();
    QTest::keyClicks(edit, "Oak");
    QCOMPARE(f.table.state(), Table::State::Edit);
    // One signal for each of the three letters, not one for the edit as a whole.
    QCOMPARE(changes.count(), 3);
    // The typed text is still in the control alone; the field gets it when the focus leaves.
    QCOMPARE(f.table.fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("Alder"));
    window.leave();
    QCOMPARE(f.table.fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("Oak"));
    QVERIFY(!edit->binding().isModified());
    f.table.post();
    QCOMPARE(storedText(f.column("plant").value(0)), QStringLiteral("Oak"));
}

void TestDbControls::typingIntoAClosedTableChangesNothing() {
    test::TableFixture f({{"Alder", "Alnus"}});
    auto *edit = new DBEdit;
    edit->setFieldName(QStringLiteral("plant"));
    edit->setTable(&f.table);
    // Closed while the edit is still bound to it, so there is no record that typing could start to
    // edit.
    f.table.close();
    Window window(edit);
    QTest::keyClicks(edit, "Oak");
    QCOMPARE(edit->text(), QString());
    QVERIFY(!edit->binding().isModified());
}

void TestDbControls::escapeBringsBackTheStoredText() {
    test::TableFixture f({{"Alder", "Alnus"}});
    auto *edit = new DBEdit;
    edit->setFieldName(QStringLiteral("plant"));
    edit->setTable(&f.table);
    Window window(edit);
    // Moves the cursor to the end without selecting, so the letters are added to the old text
    // instead of replacing it.
    edit->end(false);
    QTest::keyClicks(edit, "xx");
    QCOMPARE(edit->text(), QStringLiteral("Alderxx"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->text(), QStringLiteral("Alder"));
    // Posting after Escape shows that the dropped letters do not reach the file by that way
    // either.
    f.table.post();
    QCOMPARE(storedText(f.column("plant").value(0)), QStringLiteral("Alder"));
}

void TestDbControls::typingLimit_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The fixture's Botname holds 20 bytes.
    QTest::addRow("own limit below the field's size") << 5 << "Abcdefgh"
                                                      << "Abcde";
    // A limit of 0 falls back to the size of the field: 25 letters are typed and the first 20
    // stay.
    QTest::addRow("no own limit: the field's size") << 0 << QString(25, u'x') << QString(20, u'x');
    // µ takes two bytes in UTF-8. Counted in bytes, a limit of 4 would stop after two of them;
    // counted in characters it lets four through.
    QTest::addRow("limit counts characters, not bytes") << 4 << "µµµµµ"
                                                        << "µµµµ";
}

void TestDbControls::typingLimit() {
    QFETCH(int, limit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Botname starts without text, so the whole limit is left for the typed letters.
    test::TableFixture f({{"Alder", QString()}});
    auto *edit = new DBEdit;
    edit->setTypingLimit(limit);
    edit->setFieldName(QStringLiteral("Botname"));
    edit->setTable(&f.table);
    Window window(edit);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
}

void TestDbControls::longerStoredTextIsShownWholeAndCanOnlyShrink() {
    test::TableFixture f({{"Alder", "Alnus glutinosa"}});
    auto *edit = new DBEdit;
    // The stored name has 15 characters, three times this limit. The limit must hold back typing
    // without cutting what is already stored.
    edit->setTypingLimit(5);
    edit->setFieldName(QStringLiteral("Botname"));
    edit->setTable(&f.table);
    Window window(edit);
    QCOMPARE(edit->text(), QStringLiteral("Alnus glutinosa"));
    edit->end(false);
    QTest::keyClicks(edit, "x");
    QCOMPARE(edit->text(), QStringLiteral("Alnus glutinosa"));
    // Deleting stays possible although the 14 characters left are still over the limit.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("Alnus glutinos"));
}

void TestDbControls::postRewritesOnlyTouchedFields() {
    test::TableFixture f({{"Alder", "Alnus"}});
    // A legacy value that is not well-formed UTF-8: the edit shows it as empty.
    const SqlValue legacy = SqlValue::fromText(QByteArray("Aln\xf8s"));
    // Written to the file past the open table, which therefore needs the refresh() below to see
    // it.
    engine::test::rawSql(f.file, QStringLiteral("UPDATE Floratab SET Botname = ?1"), {legacy});
    f.table.refresh();
    DBEdit plant;
    plant.setFieldName(QStringLiteral("plant"));
    plant.setTable(&f.table);
    DBEdit botanic;
    botanic.setFieldName(QStringLiteral("Botname"));
    botanic.setTable(&f.table);
    DBMemo comments;
    comments.setFieldName(QStringLiteral("comments"));
    comments.setTable(&f.table);
    DBCheckBox flag;
    flag.setFieldName(QStringLiteral("Pollenplant"));
    flag.setTable(&f.table);
    // The control shows something else than the field holds, so writing the shown text back at
    // post would destroy the stored bytes.
    QCOMPARE(botanic.text(), QString());
    plant.setText(QStringLiteral("Grey alder"));
    // QLineEdit sends textEdited for the user's input but not for setText(), so the signal is sent
    // by hand here to stand for typing.
    emit plant.textEdited(plant.text());
    // No control loses the focus before this, so the post itself has to collect the pending text
    // of the changed one.
    f.table.post();
    QCOMPARE(storedText(f.column("plant").value(0)), QStringLiteral("Grey alder"));
    QCOMPARE(f.column("Botname").value(0).bytes, legacy.bytes);
    // Controls nobody touched must leave null as null, not turn it into an empty text or false.
    QVERIFY(f.column("comments").value(0).isNull());
    QVERIFY(f.column("Pollenplant").value(0).isNull());
}

void TestDbControls::autoIncrementFieldIsReadOnly() {
    test::TableFixture f({{"Alder", "Alnus"}});
    DBEdit edit;
    edit.setFieldName(QStringLiteral("Lbr"));
    edit.setTable(&f.table);
    QVERIFY(edit.isReadOnly());
    // The first record of a fresh file gets number 1.
    QCOMPARE(edit.text(), QStringLiteral("1"));
    // The read-only state belongs to the field, so moving the same control to an ordinary field
    // has to lift it.
    edit.setFieldName(QStringLiteral("plant"));
    QVERIFY(!edit.isReadOnly());
}

void TestDbControls::comboBoxKeepsItsTextWhenItemsChange() {
    test::TableFixture f({{"Alder", "Alnus"}});
    DBComboBox box;
    box.setFieldName(QStringLiteral("plant"));
    box.setTable(&f.table);
    QSignalSpy changes(&box.binding(), &FieldBinding::modified);
    // QComboBox makes the first item current when an empty list is filled, which would put "Brown"
    // in the place of "Alder". The empty item and the one with extra spaces must come back from
    // items() unaltered.
    box.setItems({QStringLiteral("Brown"), QString(), QStringLiteral("  two  spaces")});
    QCOMPARE(box.currentText(), QStringLiteral("Alder"));
    QCOMPARE(box.items(),
             (QStringList{QStringLiteral("Brown"), QString(), QStringLiteral("  two  spaces")}));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f.table.state(), Table::State::Browse);
}

void TestDbControls::comboBoxPickWritesTheField() {
    test::TableFixture f({{"Alder", "Alnus"}});
    DBComboBox box;
    box.setFieldName(QStringLiteral("plant"));
    box.setTable(&f.table);
    box.setItems({QStringLiteral("Brown"), QStringLiteral("Green")});
    box.setCurrentIndex(1);
    // setCurrentIndex() does not send activated, which QComboBox keeps for the user's picks, so it
    // is sent by hand here.
    emit box.activated(1);
    QCOMPARE(f.table.state(), Table::State::Edit);
    f.table.post();
    QCOMPARE(storedText(f.column("plant").value(0)), QStringLiteral("Green"));
}

void TestDbControls::comboBoxExitComesAfterTheWrite() {
    test::TableFixture f({{"Alder", "Alnus"}});
    auto *box = new DBComboBox;
    box->setFieldName(QStringLiteral("plant"));
    box->setTable(&f.table);
    QStringList seen;
    connect(box, &DBComboBox::entered, this, [&] { seen << QStringLiteral("entered"); });
    // Notes the field's value at the moment of the signal: if exited came before the write, this
    // would add "Alder" and not "Oak".
    connect(box, &DBComboBox::exited, this,
            [&] { seen << f.table.fieldByName(QStringLiteral("plant"))->asString(); });
    // Built after the signals are connected, because its constructor already moves the focus into
    // the box and so causes entered.
    Window window(box);
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, "Oak");
    window.leave();
    QCOMPARE(seen, (QStringList{QStringLiteral("entered"), QStringLiteral("Oak")}));
}

void TestDbControls::comboBoxDoesNotCompleteTypedText() {
    test::TableFixture f({{QString(), "Alnus"}});
    auto *box = new DBComboBox;
    box->setFieldName(QStringLiteral("plant"));
    box->setTable(&f.table);
    box->setItems({QStringLiteral("Brown")});
    Window window(box);
    // An editable QComboBox completes typed text by default and ignores letter case while doing
    // so, which would turn "br" into the listed "Brown".
    QTest::keyClicks(box, "br");
    window.leave();
    QCOMPARE(f.table.fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("br"));
}

void TestDbControls::comboBoxPassedThroughChangesNothing_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("pressEnter");
    QTest::addRow("listed value, tabbed through") << QStringLiteral("Yellow") << false;
    QTest::addRow("listed value, Enter") << QStringLiteral("Yellow") << true;
    // The item differs from the stored text in letter case alone, so selecting it would quietly
    // change the spelling in the record.
    QTest::addRow("other letter case, tabbed through") << QStringLiteral("yellow") << false;
    QTest::addRow("other letter case, Enter") << QStringLiteral("yellow") << true;
    // By default an editable QComboBox takes Enter on a text it does not list as a wish to add it,
    // which must not count as a change of the record.
    QTest::addRow("unlisted value, Enter") << QStringLiteral("Ochre") << true;
}

// Qt selects the item matching a combo box's text when Enter is pressed or the focus leaves;
// neither is the user's change.
void TestDbControls::comboBoxPassedThroughChangesNothing() {
    QFETCH(QString, stored);
    QFETCH(bool, pressEnter);
    test::TableFixture f({{stored, "Alnus"}});
    auto *box = new DBComboBox;
    box->setFieldName(QStringLiteral("plant"));
    box->setTable(&f.table);
    box->setItems({QStringLiteral("Brown"), QStringLiteral("Yellow")});
    QSignalSpy changes(&box->binding(), &FieldBinding::modified);
    Window window(box);
    if (pressEnter)
        QTest::keyClick(box, Qt::Key_Return);
    // The Enter rows leave the box too, so they go through both moments at which Qt looks for a
    // matching item.
    window.leave();
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f.table.state(), Table::State::Browse);
    QCOMPARE(box->currentText(), stored);
    QCOMPARE(box->changedThisVisit(), false);
}

void TestDbControls::comboBoxTellsAChangeOfThisVisit() {
    test::TableFixture f({{"Brown", "Alnus"}});
    auto *box = new DBComboBox;
    box->setFieldName(QStringLiteral("plant"));
    box->setTable(&f.table);
    box->setItems({QStringLiteral("Brown"), QStringLiteral("Yellow")});
    Window window(box);
    QCOMPARE(box->currentIndex(), 0);   // the drop-down opens on the value shown
    QTest::keyClick(box, Qt::Key_Down); // picks the next item
    QCOMPARE(box->currentText(), QStringLiteral("Yellow"));
    QVERIFY(box->changedThisVisit());
    QCOMPARE(f.table.state(), Table::State::Edit);
    window.leave();
    // Coming back starts a new visit. The flag must be down again although the change of the first
    // visit has not been posted yet.
    box->setFocus();
    QVERIFY(!box->changedThisVisit());
    QTest::keyClicks(box, "x");
    // Escape takes back the letter just typed, so this visit counts as one without a change.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!box->changedThisVisit());
}

void TestDbControls::memoWritesMultipleLines() {
    test::TableFixture f({{"Alder", "Alnus"}});
    auto *memo = new DBMemo;
    memo->setFieldName(QStringLiteral("comments"));
    memo->setTable(&f.table);
    Window window(memo);
    QTest::keyClicks(memo, "one");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "two");
    QTest::keyClick(memo, Qt::Key_Tab); // moves on, as in every other control
    QVERIFY(!memo->hasFocus());
    f.table.post();
    // The line break is stored as a single \n, and the Tab key has left no character in the text.
    QCOMPARE(storedText(f.column("comments").value(0)), QStringLiteral("one\ntwo"));
}

void TestDbControls::altOrCtrlKeysTypeNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<char>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Gives nine rows, three key combinations for each control. The names here must match those
    // that altOrCtrlKeysTypeNothing() compares; a name it does not know is treated as the memo.
    for (const char *control : {"edit", "combo box", "memo"}) {
        QTest::addRow("%s, Alt+N", control)
            << QString::fromLatin1(control) << 'n' << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::addRow("%s, Alt+Shift+F", control)
            << QString::fromLatin1(control) << 'F'
            << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier);
        QTest::addRow("%s, Ctrl+Alt+Q", control)
            << QString::fromLatin1(control) << 'q'
            << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ControlModifier);
    }
}

// A key pressed with Alt or Ctrl that nothing takes leaves the record as it was, and goes on
// to the window once, as a menu's key would find it.
void TestDbControls::altOrCtrlKeysTypeNothing() {
    QFETCH(QString, control);
    QFETCH(char, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    test::TableFixture f({{"Calluna vulgaris", "Calluna"}});
    QWidget *widget = nullptr;
    FieldBinding *binding = nullptr;
    // Each control has its own call for reading its text, so the branches below wrap it for the
    // shared checks at the end.
    std::function<QString()> text;
    if (control == QLatin1String("edit")) {
        auto *edit = new DBEdit;
        edit->setFieldName(QStringLiteral("plant"));
        edit->setTable(&f.table);
        widget = edit;
        binding = &edit->binding();
        text = [edit] { return edit->text(); };
    } else if (control == QLatin1String("combo box")) {
        auto *box = new DBComboBox;
        box->setFieldName(QStringLiteral("plant"));
        box->setTable(&f.table);
        // "Quercus" starts with the letter of the Ctrl+Alt+Q row, so a jump to an item by its
        // first letter would show as changed text.
        box->setItems({QStringLiteral("Calluna vulgaris"), QStringLiteral("Quercus")});
        widget = box;
        binding = &box->binding();
        text = [box] { return box->currentText(); };
    } else {
        auto *memo = new DBMemo;
        memo->setFieldName(QStringLiteral("plant"));
        memo->setTable(&f.table);
        widget = memo;
        binding = &memo->binding();
        text = [memo] { return memo->toPlainText(); };
    }
    Window window(widget);
    int reachedWindow = 0;
    struct Counter : QObject {
        int *count;
        explicit Counter(int *count)
            : count(count) {}
        bool eventFilter(QObject *, QEvent *event) override {
            // The modifier keys' own presses come too: only the letter's counts.
            const QList<int> modifiers{Qt::Key_Alt, Qt::Key_Shift, Qt::Key_Control};
            if (event->type() == QEvent::KeyPress &&
                !modifiers.contains(static_cast<QKeyEvent *>(event)->key()))
                ++*count;
            // The filter just counts; false lets the event go on to the window as usual.
            return false;
        }
    } counter(&reachedWindow);
    // Qt offers a key press that a widget ignores to its parent, so a filter on the window sees
    // the keys that the control let go.
    window.widget.installEventFilter(&counter);
    QTest::keyClick(widget, key, modifiers);
    QCOMPARE(text(), QStringLiteral("Calluna vulgaris"));
    QVERIFY(!binding->isModified());
    QCOMPARE(f.table.state(), Table::State::Browse);
    // 0 would mean that the control swallowed the key, 2 that it passed the key on itself and Qt
    // did so once more.
    QCOMPARE(reachedWindow, 1);
}

// The controls' own keys with Ctrl still act: select all, then typing replaces.
void TestDbControls::ctrlKeysOfTheControlStillWork() {
    test::TableFixture f({{"Calluna vulgaris", "Calluna"}});
    auto *edit = new DBEdit;
    edit->setFieldName(QStringLiteral("plant"));
    edit->setTable(&f.table);
    Window window(edit);
    // Removes any selection left from gaining the focus, so that nothing but Ctrl+A can explain
    // why the whole text is replaced.
    edit->deselect();
    QTest::keyClick(edit, 'a', Qt::ControlModifier);
    QTest::keyClicks(edit, "Erica");
    QCOMPARE(edit->text(), QStringLiteral("Erica"));
}

void TestDbControls::checkBoxStates_data() {
    QTest::addColumn<SqlValue>("stored");
    QTest::addColumn<Qt::CheckState>("shown");
    // Null has a look of its own, so an unanswered question is not mistaken for false.
    QTest::addRow("no value: greyed") << SqlValue::null() << Qt::PartiallyChecked;
    QTest::addRow("true") << SqlValue::fromInteger(1) << Qt::Checked;
    QTest::addRow("false") << SqlValue::fromInteger(0) << Qt::Unchecked;
}

void TestDbControls::checkBoxStates() {
    QFETCH(SqlValue, stored);
    QFETCH(Qt::CheckState, shown);
    test::TableFixture f({{"Alder", "Alnus"}});
    engine::test::rawSql(f.file, QStringLiteral("UPDATE Floratab SET Pollenplant = ?1"), {stored});
    f.table.refresh();
    DBCheckBox box;
    box.setFieldName(QStringLiteral("Pollenplant"));
    box.setTable(&f.table);
    QCOMPARE(box.checkState(), shown);
    QVERIFY(box.isEnabled());
    f.table.close();
    // Without an open table there is no value to show or change, so the box is disabled rather
    // than left unchecked.
    QVERIFY(!box.isEnabled());
}

void TestDbControls::checkBoxClickStoresTrueThenFalse() {
    test::TableFixture f({{"Alder", "Alnus"}});
    DBCheckBox box;
    box.setFieldName(QStringLiteral("Pollenplant"));
    box.setTable(&f.table);
    // The field is still null here, so this click goes from the greyed state to checked, not to
    // unchecked.
    box.click();
    QCOMPARE(box.checkState(), Qt::Checked);
    f.table.post();
    QCOMPARE(f.column("Pollenplant").value(0).integer, 1);
    // The post has ended the first edit, so this click has to start another one by itself.
    box.click();
    QCOMPARE(box.checkState(), Qt::Unchecked);
    f.table.post();
    QCOMPARE(f.column("Pollenplant").value(0).integer, 0);
    // A 0 in `integer` alone does not prove that false was stored rather than null.
    QVERIFY(!f.column("Pollenplant").value(0).isNull());
}

void TestDbControls::textFollowsTheRecord() {
    test::TableFixture f({{"Alder", "Alnus"}, {"Birch", "Betula"}});
    DBText text;
    text.setFieldName(QStringLiteral("plant"));
    text.setTable(&f.table);
    QCOMPARE(text.text(), QStringLiteral("Alder"));
    // Moves the record without touching the label, which has to follow by itself.
    f.table.last();
    QCOMPARE(text.text(), QStringLiteral("Birch"));
}

QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
