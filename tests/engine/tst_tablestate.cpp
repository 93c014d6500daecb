/*
 * Tests how a table passes between browsing, editing and inserting, and what its data links are
 * told on the way. The main test is a small interpreter: each data row is a script of actions, run
 * on a table and a line edit bound to one of its fields, and judged by state, stored rows, current
 * field and shown text. Typed text first lives in the control and reaches the field when the table
 * asks its links or the focus leaves. The other tests cover the sequence of notifications,
 * rereading on edit, and closing in mid-edit.
 */
#include "enginefixture.h"

#include "engine/datalink.h"
#include "engine/engineerror.h"
#include "engine/table.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta::engine;
using namespace florasta::engine::test;

// Lets addColumn() and QFETCH carry a state through Qt's meta type system. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Table::State)

namespace {

// The smallest data-aware control: a line edit bound to one field. Typing starts editing,
// and what was typed reaches the field when the edit loses the focus or the table asks.
class TestEdit : public QLineEdit {
public:
    TestEdit(Table *table, const QString &fieldName)
        : m_link(this) {
        m_link.setFieldName(fieldName);
        m_link.setTable(table);
        // textEdited is emitted for typing but not for setText(), so text filled in by the link
        // does not count as modified.
        connect(this, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        // Editing starts before the key is handled. If the link refuses, the key is dropped and
        // the shown text stays as it was.
        if (m_link.edit())
            QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override {
        m_link.write();
        QLineEdit::focusOutEvent(event);
    }

private:
    class Link : public FieldDataLink {
    public:
        explicit Link(TestEdit *edit)
            : m_edit(edit) {}
        void write() {
            // Unmodified text is not written, because setting a field while browsing fails and a
            // mere loss of focus must do nothing. If setAsString() throws, the flag stays set and
            // the typed text still counts as unwritten.
            if (m_edit->m_modified && field())
                field()->setAsString(m_edit->text());
            m_edit->m_modified = false;
        }

    protected:
        void activeChanged() override { recordChanged(nullptr); }
        void recordChanged(Field *changed) override {
            Field *own = field();
            // Null stands for the whole record. A change to another field is ignored, since
            // refilling the control would throw away text that was typed but not yet written.
            if (changed && changed != own)
                return;
            m_edit->setText(own ? own->asString() : QString());
            m_edit->m_modified = false;
        }
        void updateData() override { write(); }

    private:
        TestEdit *m_edit;
    };

    Link m_link;
    bool m_modified = false;
};

// The CHECK provides a value, Bad, that the database refuses, so a post can be made to fail on
// demand. NULL passes, as empty text is stored as no value.
const QString checkedDdl = QStringLiteral(
    "CREATE TABLE \"%1\" (Lbr INTEGER PRIMARY KEY AUTOINCREMENT, "
    "plant VARCHAR(10) CHECK (plant IS NULL OR plant <> 'Bad'), Botname VARCHAR(20));"
    "CREATE INDEX Plante ON \"%1\"(plant);");

// Reads the file past the table, in record order and not in that of the index. The <null> mark
// keeps a missing value apart from an empty text.
QStringList storedPlants(const QString &file) {
    QStringList plants;
    for (const SqlValue &v :
         rawSql(file, QStringLiteral("SELECT plant FROM Floratab ORDER BY Lbr")))
        plants.append(v.isNull() ? QStringLiteral("<null>") : QString::fromUtf8(v.bytes));
    return plants;
}

} // namespace

class TstTableState : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void linksHearOfChanges();
    void editReadsWhatIsStoredNow();
    void closeDiscardsEdit();
};

void TstTableState::rules_data() {
    QTest::addColumn<QStringList>("initial");
    // Actions are separated by spaces and may carry an argument after a colon, so an argument
    // cannot contain a space. "set:" alone sets an empty text.
    QTest::addColumn<QString>("actions"); // a trailing "!" marks an action that must fail
    QTest::addColumn<Table::State>("state");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("current");

    using S = Table::State;
    const QStringList a{"A"}, ab{"A", "B"}, abc{"A", "B", "C"}, none;
    QTest::addRow("edit on an empty table starts a new record")
        << none << "edit" << S::Insert << none << "";
    QTest::addRow("new record on an empty table posted")
        << none << "edit set:Heather post" << S::Browse << QStringList{"Heather"} << "Heather";
    QTest::addRow("edit while editing: no effect") << a << "edit set:X edit" << S::Edit << a << "X";
    QTest::addRow("edit while inserting: no effect")
        << a << "insert set:N edit" << S::Insert << a << "N";
    QTest::addRow("post stores") << a << "edit set:X post" << S::Browse << QStringList{"X"} << "X";
    QTest::addRow("post while browsing: no effect") << a << "post" << S::Browse << a << "A";
    QTest::addRow("cancel discards") << a << "edit set:X cancel" << S::Browse << a << "A";
    QTest::addRow("cancelled insert returns to the record")
        << ab << "next insert set:N cancel" << S::Browse << ab << "B";
    QTest::addRow("move posts a changed record")
        << ab << "edit set:A2 next" << S::Browse << QStringList{"A2", "B"} << "B";
    // The index orders by plant, so after the post X stands behind B as the last record and the
    // step has nowhere to go. In the row above, A2 still sorts before B.
    QTest::addRow("posted record moves to its place in the index")
        << ab << "edit set:X next" << S::Browse << QStringList{"X", "B"} << "X";
    QTest::addRow("move cancels an unchanged record")
        << ab << "edit next" << S::Browse << ab << "B";
    QTest::addRow("insert posts a changed record first")
        << a << "edit set:X insert" << S::Insert << QStringList{"X"} << "";
    QTest::addRow("failed post stays in edit")
        << a << "edit set:Bad post!" << S::Edit << a << "Bad";
    QTest::addRow("failed post, then a good one")
        << a << "edit set:Bad post! set:Good post" << S::Browse << QStringList{"Good"} << "Good";
    QTest::addRow("failed insert stays inserting")
        << a << "insert set:Bad post!" << S::Insert << a << "Bad";
    QTest::addRow("move with a record that cannot be posted")
        << ab << "edit set:Bad next!" << S::Edit << ab << "Bad";
    QTest::addRow("setting a field while browsing fails") << a << "set:X!" << S::Browse << a << "A";
    // The T is in the control alone: the field still gives A, while rules() expects the control to
    // show T.
    QTest::addRow("typing starts editing") << a << "type:T" << S::Edit << a << "A";
    QTest::addRow("typing into an empty table starts a new record")
        << none << "type:New post" << S::Browse << QStringList{"New"} << "New";
    QTest::addRow("typed text reaches the field on post")
        << a << "type:Typed post" << S::Browse << QStringList{"Typed"} << "Typed";
    QTest::addRow("typed text reaches the field on a move")
        << ab << "type:Aa next" << S::Browse << QStringList{"Aa", "B"} << "B";
    QTest::addRow("typed text reaches the field on focus loss")
        << a << "type:T blur cancel" << S::Browse << a << "A";
    QTest::addRow("typed text reaches the field before a key search")
        << ab << "type:X findKey:B" << S::Browse << QStringList{"X", "B"} << "B";
    QTest::addRow("key search cancels an unchanged edit and keeps the position")
        << ab << "next edit findKey:Zed" << S::Browse << ab << "B";
    QTest::addRow("delete moves to the next record")
        << abc << "next delete" << S::Browse << QStringList{"A", "C"} << "C";
    QTest::addRow("delete of the last record moves to the prior one")
        << ab << "last delete" << S::Browse << a << "A";
    QTest::addRow("delete while inserting cancels")
        << a << "insert delete" << S::Browse << a << "A";
    QTest::addRow("delete discards an edit")
        << ab << "edit set:X delete" << S::Browse << QStringList{"B"} << "B";
    QTest::addRow("delete on an empty table fails") << none << "delete!" << S::Browse << none << "";
    QTest::addRow("empty the table posts, then deletes all")
        << ab << "edit set:X empty" << S::Browse << none << "";
    // The size counts UTF-8 bytes, not characters: Blåbærly has 8 letters, but å and æ take two
    // bytes each, which makes 10. One more letter would exceed VARCHAR(10).
    QTest::addRow("text cut to the declared size")
        << a << "edit set:Blåbærlyngen post" << S::Browse << QStringList{"Blåbærly"} << "Blåbærly";
    QTest::addRow("empty text stores no value")
        << a << "edit set: post" << S::Browse << QStringList{"<null>"} << "";
}

void TstTableState::rules() {
    QFETCH(QStringList, initial);
    QFETCH(QString, actions);
    QFETCH(Table::State, state);
    QFETCH(QStringList, stored);
    QFETCH(QString, current);

    QTemporaryDir dir;
    const QString file = createTable(dir.path(), QStringLiteral("Floratab"), checkedDdl);
    for (const QString &plant : initial)
        rawSql(file, QStringLiteral("INSERT INTO Floratab (plant) VALUES (?)"),
               {SqlValue::fromText(plant.toUtf8())});

    Session session(dir.filePath(QStringLiteral("engine.cfg")));
    Table table(session);
    table.setDatabaseName(dir.path());
    table.setTableName(QStringLiteral("Floratab.db"));
    table.setIndexName(QStringLiteral("Plante"));
    // Bound before open(), so the control gets its text through the link's notification. Declared
    // after the table, it is also destroyed before it.
    TestEdit edit(&table, QStringLiteral("PLANT"));
    table.open();

    QString typed; // text in the control that has not reached the field yet
    for (QString action : actions.split(QLatin1Char(' '))) {
        const bool mustFail = action.endsWith(QLatin1Char('!'));
        if (mustFail)
            action.chop(1);
        const QString verb = action.section(QLatin1Char(':'), 0, 0);
        const QString arg = action.section(QLatin1Char(':'), 1);
        bool failed = false;
        // Cleared for each action, so it keeps a value just when the last one was "type". After
        // any other action the control must show the field's text.
        typed.clear();
        try {
            if (verb == "edit")
                table.edit();
            else if (verb == "insert")
                table.insert();
            else if (verb == "post")
                table.post();
            else if (verb == "cancel")
                table.cancel();
            else if (verb == "next")
                table.next();
            else if (verb == "last")
                table.last();
            else if (verb == "delete")
                table.deleteRecord();
            else if (verb == "empty")
                table.emptyTable();
            else if (verb == "findKey")
                table.findKey(arg);
            else if (verb == "set")
                table.fieldByName(QStringLiteral("plant"))->setAsString(arg);
            else if (verb == "type") {
                // With the shown text selected, the first key replaces it instead of adding to it.
                edit.selectAll();
                QTest::keyClicks(&edit, arg);
                typed = arg;
            } else if (verb == "blur") {
                // The control is not shown and has no real focus to lose, so the event is sent to
                // it directly.
                QFocusEvent focusOut(QEvent::FocusOut);
                QApplication::sendEvent(&edit, &focusOut);
            } else
                QFAIL(qPrintable("unknown action " + verb));
        } catch (const EngineError &error) {
            failed = true;
            // An error not announced by "!" fails here; an announced one that did not come fails
            // after the block.
            QVERIFY2(mustFail, qPrintable(action + ": " + error.message()));
        }
        QVERIFY2(failed == mustFail, qPrintable(action + " did not fail"));
    }
    QCOMPARE(table.state(), state);
    QCOMPARE(storedPlants(file), stored);
    QCOMPARE(table.fieldByName(QStringLiteral("plant"))->asString(), current);
    QCOMPARE(edit.text(), typed.isEmpty() ? current : typed);
}

void TstTableState::linksHearOfChanges() {
    struct Recorder : DataLink {
        QStringList events;
        void activeChanged() override { events << (table()->isActive() ? "open" : "closed"); }
        void stateChanged() override { events << QString("state %1").arg(int(table()->state())); }
        void recordChanged(Field *field) override { events << (field ? field->name() : "record"); }
        void updateData() override { events << "update"; }
    };
    QTemporaryDir dir;
    const QString file = createTable(dir.path());
    insertPlants(file, {{"A", "a"}, {"B", "b"}});
    Session session(dir.filePath(QStringLiteral("engine.cfg")));
    Table table(session);
    table.setDatabaseName(dir.path());
    table.setTableName(QStringLiteral("Floratab"));
    Recorder recorder;
    recorder.setTable(&table);
    table.open();
    table.edit();
    table.fieldByName(QStringLiteral("botname"))->setAsString(QStringLiteral("x"));
    table.next();
    table.close();
    // The numbers are the raw values of Table::State, 2 after edit() and 1 after the post, so
    // reordering the enum changes them. next() causes the four events from "update" on: links are
    // asked for pending input before editing ends. The field reports its declared name, though it
    // was looked up as botname.
    QCOMPARE(recorder.events, (QStringList{"open", "state 2", "Botname", "update", "state 1",
                                           "record", "record", "closed"}));
    {
        // This table is destroyed with a link still attached, which must clear the link's pointer
        // rather than leave it dangling.
        Table shortLived(session);
        recorder.setTable(&shortLived);
    }
    QCOMPARE(recorder.table(), nullptr);
}

void TstTableState::editReadsWhatIsStoredNow() {
    QTemporaryDir dir;
    const QString file = createTable(dir.path());
    insertPlants(file, {{"A", "a"}});
    Session session(dir.filePath(QStringLiteral("engine.cfg")));
    Table table(session);
    table.setDatabaseName(dir.path());
    table.setTableName(QStringLiteral("Floratab"));
    table.open();
    // The table read its record at open(), before this change. edit() has to fetch it again, or
    // editing would start from a value that is no longer stored.
    rawSql(file, QStringLiteral("UPDATE Floratab SET Botname = 'changed'"));
    table.edit();
    QCOMPARE(table.fieldByName(QStringLiteral("Botname"))->asString(), QStringLiteral("changed"));
    table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("P"));
    table.post();
    // Joining both columns shows that the post stored plant and kept the Botname of the other
    // writer.
    QCOMPARE(rawSql(file, QStringLiteral("SELECT Botname || plant FROM Floratab")).first().bytes,
             QByteArray("changedP"));
}

void TstTableState::closeDiscardsEdit() {
    QTemporaryDir dir;
    const QString file = createTable(dir.path());
    insertPlants(file, {{"A", "a"}});
    Session session(dir.filePath(QStringLiteral("engine.cfg")));
    Table table(session);
    table.setDatabaseName(dir.path());
    table.setTableName(QStringLiteral("Floratab"));
    table.open();
    table.edit();
    table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("X"));
    // Unlike a move, which posts a changed record, close() drops the change.
    table.close();
    QCOMPARE(table.state(), Table::State::Inactive);
    QCOMPARE(storedPlants(file), QStringList{"A"});
    QVERIFY_THROWS_EXCEPTION(EngineError, table.next());
}

// TestEdit is a widget, so this test needs a QApplication.
QTEST_MAIN(TstTableState)
#include "tst_tablestate.moc"
