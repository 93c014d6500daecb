/*
 * Tests how a query statement is composed line by line, mostly on plain lists of strings and once
 * against a database. A QueryComposer works on a CompositionState that the test owns: the search
 * field number is put in the state, a propose call then inserts the head of a condition and
 * returns the whole line, and accept swaps the head for the line while cancel takes it out again.
 * The data functions give statements before and after a step, and the test functions compare them
 * with the composer's lines. Further cases cover editing, replaced statements and refused field
 * numbers.
 */
#include "query/composition.h"

#include "../engine/enginefixture.h"
#include "engine/query.h"
#include "platform/error.h"

#include <QTemporaryDir>
#include <QTest>

using namespace florasta::query;

namespace {

const QString Select = QStringLiteral("SELECT * ");
const QString From = QStringLiteral("FROM Floratab");

// How a value reaches the composer: Typed text is searched for as a part, between percent signs; a
// ListItem is matched as it stands; SizeEnter also takes the text as it stands, but wraps the
// field in Upper twice.
enum class Way { Typed, ListItem, SizeEnter };

// The field number goes into the shared state first, because the propose calls take just the value
// and read the field from there. Field 0 stands for none picked and makes proposeTyped throw, as a
// later test shows.
QString proposeBy(QueryComposer &composer, int field, Way way, const QString &value) {
    composer.state().SearchFieldNo = quint16(field);
    switch (way) {
    case Way::Typed:
        return composer.proposeTyped(value);
    case Way::ListItem:
        return composer.proposeListItem(value);
    case Way::SizeEnter:
        return composer.proposeSizeComboText(value);
    }
    return {};
}

} // namespace

// Lets a Way travel through the test table's columns, which need a metatype for their cells. The
// macro must stand at global scope, hence after the unnamed namespace closes.
Q_DECLARE_METATYPE(Way)

class tst_Composition : public QObject {
    Q_OBJECT

private slots:
    void propose_data();
    void propose();
    void acceptRepairsTheClosingParenthesis_data();
    void acceptRepairsTheClosingParenthesis();
    void cancelRemovesTheHead_data();
    void cancelRemovesTheHead();
    void removeLine_data();
    void removeLine();
    void proposalOnAnEmptyStatementChangesNothing();
    void statementReplacedDuringAProposal();
    void deletingAboveTheProposalKeepsItsHead();
    void storeActsOnlyWhileEditing();
    void textLines_data();
    void textLines();
    void quotedValueIsFoundAsTyped();
    void fieldsSearchTheirColumns();
    void noFieldPastTheLast();
};

// The columns from "after" on hold the statement with the head inserted, the head's index and the
// whole proposed line. The keyword depends on what is there already: right behind SELECT and FROM
// the head starts with WHERE, and in a statement that has a condition it starts with AND.
void tst_Composition::propose_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("field");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("proposedLine");
    QTest::addColumn<QString>("proposal");

    const QStringList fresh{Select, From};
    // "Plant Name" is the local name, as the record window labels it.
    const QString rosa = QStringLiteral("WHERE Upper(Finname) LIKE Upper(\"%rosa%\")");

    QTest::addRow("first typed condition")
        << fresh << 2 << Way::Typed << "rosa" << QStringList{Select, From, "WHERE Upper(Botname)"}
        << 2 << "WHERE Upper(Botname) LIKE Upper(\"%rosa%\")";
    QTest::addRow("second condition takes AND")
        << QStringList{Select, From, rosa} << 10 << Way::ListItem << "Brown"
        << QStringList{Select, From, rosa, "AND Upper(colour)"} << 3
        << "AND Upper(colour) LIKE Upper(\"Brown\")";
    QTest::addRow("comments typed, never upper-cased")
        << fresh << 11 << Way::Typed << "honey" << QStringList{Select, From, "WHERE comments"} << 2
        << "WHERE comments LIKE \"%honey%\"";
    QTest::addRow("comments from a list value")
        << QStringList{Select, From, rosa} << 11 << Way::ListItem << "honey"
        << QStringList{Select, From, rosa, "AND comments"} << 3 << "AND comments LIKE \"honey\"";
    QTest::addRow("size chosen with the mouse") << fresh << 3 << Way::ListItem << "Medium"
                                                << QStringList{Select, From, "WHERE Upper(psize)"}
                                                << 2 << "WHERE Upper(psize) LIKE Upper(\"Medium\")";
    QTest::addRow("size combo Enter upper-cases twice")
        << fresh << 3 << Way::SizeEnter << "Medium"
        << QStringList{Select, From, "WHERE Upper(Upper(psize) )"} << 2
        << "WHERE Upper(Upper(psize) ) LIKE Upper(\"Medium\")";
    QTest::addRow("size combo Enter with typed text")
        << fresh << 3 << Way::SizeEnter << "40-50"
        << QStringList{Select, From, "WHERE Upper(Upper(psize) )"} << 2
        << "WHERE Upper(Upper(psize) ) LIKE Upper(\"40-50\")";
    // SQL wants the condition in front of ORDER BY, so the head takes index 2 and the ORDER BY
    // line moves to 3.
    QTest::addRow("ORDER BY without a condition")
        << QStringList{Select, From, "ORDER BY plant"} << 1 << Way::Typed << "rosa"
        << QStringList{Select, From, "WHERE Upper(Finname)", "ORDER BY plant"} << 2 << rosa;
    QTest::addRow("ORDER BY after one condition")
        << QStringList{Select, From, rosa, "ORDER BY plant"} << 4 << Way::ListItem << "Oblate"
        << QStringList{Select, From, rosa, "AND Upper(shape)", "ORDER BY plant"} << 3
        << "AND Upper(shape) LIKE Upper(\"Oblate\")";
    QTest::addRow("order by in small letters")
        << QStringList{Select, From, "order by Botname"} << 1 << Way::Typed << "rosa"
        << QStringList{Select, From, "WHERE Upper(Finname)", "order by Botname"} << 2 << rosa;
    // A double quote inside a quoted value is written twice: O"Neil becomes "%O""Neil%", where a
    // lone one would end the string early.
    QTest::addRow("double quote typed")
        << fresh << 12 << Way::Typed << "O\"Neil" << QStringList{Select, From, "WHERE Upper(plant)"}
        << 2 << "WHERE Upper(plant) LIKE Upper(\"%O\"\"Neil%\")";
    QTest::addRow("double quote in a list item")
        << fresh << 11 << Way::ListItem << "\"wild\"" << QStringList{Select, From, "WHERE comments"}
        << 2 << "WHERE comments LIKE \"\"\"wild\"\"\"";
    // With SELECT and FROM on one line the condition goes to index 1 and still starts with WHERE,
    // so the keyword does not depend on a fixed count of two lines.
    QTest::addRow("loaded text of one line")
        << QStringList{"SELECT plant FROM Floratab"} << 1 << Way::Typed << "x"
        << QStringList{"SELECT plant FROM Floratab", "WHERE Upper(Finname)"} << 1
        << "WHERE Upper(Finname) LIKE Upper(\"%x%\")";
    QTest::addRow("Plant Name typed searches the local name")
        << fresh << 1 << Way::Typed << "kløver" << QStringList{Select, From, "WHERE Upper(Finname)"}
        << 2 << "WHERE Upper(Finname) LIKE Upper(\"%kløver%\")";
    QTest::addRow("English Name typed searches the English name")
        << fresh << 12 << Way::Typed << "clover" << QStringList{Select, From, "WHERE Upper(plant)"}
        << 2 << "WHERE Upper(plant) LIKE Upper(\"%clover%\")";
    // A statement saved before "Plant Name" meant the local name is SQL text: it stays as it is,
    // and an English name condition joins it.
    const QString saved = QStringLiteral("WHERE Upper(plant) LIKE Upper(\"%rose%\")");
    QTest::addRow("English Name after a saved condition")
        << QStringList{Select, From, saved} << 12 << Way::Typed << "hip"
        << QStringList{Select, From, saved, "AND Upper(plant)"} << 3
        << "AND Upper(plant) LIKE Upper(\"%hip%\")";
    QTest::addRow("Plant Name after a saved condition")
        << QStringList{Select, From, saved} << 1 << Way::Typed << "rose"
        << QStringList{Select, From, saved, "AND Upper(Finname)"} << 3
        << "AND Upper(Finname) LIKE Upper(\"%rose%\")";
}

// Checks the two stages: after the proposal the statement holds the head and the composer is
// proposing; after accept the same index holds the whole line, and the number of lines stays as it
// was.
void tst_Composition::propose() {
    QFETCH(QStringList, before);
    QFETCH(int, field);
    QFETCH(Way, way);
    QFETCH(QString, value);
    QFETCH(QStringList, after);
    QFETCH(int, proposedLine);
    QFETCH(QString, proposal);

    CompositionState state;
    QueryComposer composer(state);
    composer.setLines(before);
    QCOMPARE(proposeBy(composer, field, way, value), proposal);
    QCOMPARE(composer.lines(), after);
    QCOMPARE(int(state.ProposedLine), proposedLine);
    QVERIFY(composer.isProposing());

    composer.accept(proposal);
    after[proposedLine] = proposal;
    QCOMPARE(composer.lines(), after);
}

// One closing parenthesis is added when the text holds an opening one and no closing one. They are
// not counted: the first row opens two and gets a single one back, and the second row, with two
// opened and one closed, stays as it is.
void tst_Composition::acceptRepairsTheClosingParenthesis_data() {
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("stored");

    QTest::addRow("every ) removed") << "WHERE Upper(plant LIKE Upper(\"%rosa%\""
                                     << "WHERE Upper(plant LIKE Upper(\"%rosa%\")";
    QTest::addRow("both kept") << "WHERE Upper(plant) LIKE Upper(\"%rosa\""
                               << "WHERE Upper(plant) LIKE Upper(\"%rosa\"";
    QTest::addRow("neither") << "WHERE plant LIKE \"rosa\""
                             << "WHERE plant LIKE \"rosa\"";
    QTest::addRow("only )") << "WHERE plant) LIKE \"rosa\""
                            << "WHERE plant) LIKE \"rosa\"";
}

void tst_Composition::acceptRepairsTheClosingParenthesis() {
    QFETCH(QString, edited);
    QFETCH(QString, stored);
    CompositionState state;
    QueryComposer composer(state);
    composer.newStatement();
    proposeBy(composer, 1, Way::Typed, QStringLiteral("rosa"));
    composer.accept(edited);
    QCOMPARE(composer.lines(), (QStringList{Select, From, stored}));
    QVERIFY(!composer.isProposing());
}

// The first row makes the head an AND line at the end, the second a WHERE line at index 2 in front
// of ORDER BY; cancel has to take out the right line in both.
void tst_Composition::cancelRemovesTheHead_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addRow("appended") << QStringList{Select, From, "WHERE Upper(plant) LIKE \"A\""};
    QTest::addRow("in front of ORDER BY") << QStringList{Select, From, "ORDER BY plant"};
}

void tst_Composition::cancelRemovesTheHead() {
    QFETCH(QStringList, before);
    CompositionState state;
    QueryComposer composer(state);
    composer.setLines(before);
    proposeBy(composer, 5, Way::ListItem, QStringLiteral("Tricolpate"));
    QCOMPARE(composer.lines().size(), before.size() + 1);
    composer.cancel();
    QCOMPARE(composer.lines(), before);
    // A second cancel has no proposal to act on.
    composer.cancel();
    QCOMPARE(composer.lines(), before);
}

void tst_Composition::removeLine_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QStringList>("after");

    // The value itself contains AND, so a repair that replaced the word anywhere in the line would
    // show up here.
    const QString where = QStringLiteral("WHERE Upper(plant) LIKE Upper(\"%AND%\")");
    const QString andShape = QStringLiteral("AND Upper(shape) LIKE Upper(\"Oblate\")");
    const QString andColour = QStringLiteral("AND Upper(colour) LIKE Upper(\"Brown\")");
    const QStringList three{Select, From, where, andShape, andColour};

    // Removing index 2 moves the shape line up, and its leading AND turns into WHERE because the
    // conditions of a statement cannot start with AND. The colour line behind it keeps its AND.
    QTest::addRow("first condition: next becomes WHERE")
        << three << 2 << true
        << QStringList{Select, From, "WHERE Upper(shape) LIKE Upper(\"Oblate\")", andColour};
    QTest::addRow("later condition: line 2 untouched though it holds AND")
        << three << 3 << true << QStringList{Select, From, where, andColour};
    QTest::addRow("last line") << three << 4 << true << QStringList{Select, From, where, andShape};
    // Indexes 0 and 1 are refused, since SELECT and FROM are the frame of the statement. Indexes
    // -1 and 5 lie outside the five lines and are refused as well.
    QTest::addRow("SELECT line kept") << three << 0 << false << three;
    QTest::addRow("FROM line kept") << three << 1 << false << three;
    QTest::addRow("no selection") << three << -1 << false << three;
    QTest::addRow("past the end") << three << 5 << false << three;
    QTest::addRow("only condition")
        << QStringList{Select, From, where} << 2 << true << QStringList{Select, From};
    QTest::addRow("ORDER BY removed") << QStringList{Select, From, where, "ORDER BY plant"} << 3
                                      << true << QStringList{Select, From, where};
    QTest::addRow("lower-case and is no keyword to repair")
        << QStringList{Select, From, where, "and x"} << 2 << true
        << QStringList{Select, From, "and x"};
}

void tst_Composition::removeLine() {
    QFETCH(QStringList, before);
    QFETCH(int, index);
    QFETCH(bool, removed);
    QFETCH(QStringList, after);
    CompositionState state;
    QueryComposer composer(state);
    composer.setLines(before);
    QCOMPARE(composer.removeLine(index), removed);
    QCOMPARE(composer.lines(), after);
}

// A refused proposal must leave no trace: the statement stays empty, no proposal is open, and the
// earlier SearchValue survives, so the refusal has to come before that value is overwritten.
void tst_Composition::proposalOnAnEmptyStatementChangesNothing() {
    CompositionState state;
    state.SearchValue = QStringLiteral("kept");
    QueryComposer composer(state);
    state.SearchFieldNo = 1;
    QVERIFY_THROWS_EXCEPTION(florasta::Error, composer.proposeTyped(QStringLiteral("rosa")));
    QVERIFY(composer.lines().isEmpty());
    QVERIFY(!composer.isProposing());
    QCOMPARE(state.SearchValue, QStringLiteral("kept"));

    state.SearchFieldNo = 0; // never picked
    composer.newStatement();
    QVERIFY_THROWS_EXCEPTION(florasta::Error, composer.proposeTyped(QStringLiteral("rosa")));
    QCOMPARE(composer.lines().size(), 2);
}

void tst_Composition::statementReplacedDuringAProposal() {
    // A load or a new statement while a line is proposed: the head's index means nothing in the
    // new text, so accepting appends the line and cancelling removes none of the loaded lines.
    CompositionState state;
    QueryComposer composer(state);
    composer.newStatement();
    const QString line = proposeBy(composer, 1, Way::Typed, QStringLiteral("rosa"));
    const QStringList loaded{Select, From, "WHERE Upper(colour) LIKE Upper(\"Brown\")"};
    composer.setLines(loaded);
    // The head stood at index 2, where the loaded statement has its colour condition; a cancel
    // that still used the index would delete that one.
    composer.cancel();
    QCOMPARE(composer.lines(), loaded);

    proposeBy(composer, 1, Way::Typed, QStringLiteral("rosa"));
    composer.newStatement();
    composer.accept(line);
    QCOMPARE(composer.lines(), (QStringList{Select, From, line}));
}

// The head starts at index 3, behind an existing condition. Deleting index 2 must move the
// remembered index down with it and change the head's AND to WHERE, so that accept replaces the
// right line.
void tst_Composition::deletingAboveTheProposalKeepsItsHead() {
    CompositionState state;
    QueryComposer composer(state);
    composer.setLines({Select, From, "WHERE Upper(plant) LIKE Upper(\"%a%\")"});
    const QString line = proposeBy(composer, 10, Way::ListItem, QStringLiteral("Brown"));
    QVERIFY(!composer.removeLine(3)); // the head itself stays until accepted or cancelled
    QVERIFY(composer.removeLine(2));
    QCOMPARE(composer.lines(), (QStringList{Select, From, "WHERE Upper(colour)"}));
    composer.accept(QStringLiteral("WHERE Upper(colour) LIKE Upper(\"Brown\")"));
    QCOMPARE(composer.lines(),
             (QStringList{Select, From, "WHERE Upper(colour) LIKE Upper(\"Brown\")"}));
    // The string returned by the proposal was made before the deletion, so it still begins with
    // AND, and the caller has to pass the corrected text to accept.
    QCOMPARE(line, QStringLiteral("AND Upper(colour) LIKE Upper(\"Brown\")"));
}

// Editing is a phase between beginEdit and store or drop. Outside it store returns false and
// changes nothing, so a stray call with an empty list cannot wipe the statement.
void tst_Composition::storeActsOnlyWhileEditing() {
    CompositionState state;
    QueryComposer composer(state);
    composer.newStatement();
    const QStringList fresh = composer.lines();

    QVERIFY(!composer.store({}));
    QCOMPARE(composer.lines(), fresh);

    QCOMPARE(composer.beginEdit(), fresh);
    const QStringList edited{Select, From, "ORDER BY plant"};
    QVERIFY(composer.store(edited));
    QCOMPARE(composer.lines(), edited);
    QVERIFY(!composer.isEditing());
    QVERIFY(!composer.store(fresh));
    QCOMPARE(composer.lines(), edited);

    composer.beginEdit();
    composer.drop();
    QVERIFY(!composer.store(fresh));
    QCOMPARE(composer.lines(), edited);
}

// CR LF counts as one line end, and a lone CR or LF as one too. A line end closes its line instead
// of opening a new one, so "a\n" gives one line, while two in a row enclose an empty line.
void tst_Composition::textLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addRow("empty") << "" << QStringList{};
    QTest::addRow("trailing blank kept") << "SELECT * \nFROM Floratab" << QStringList{Select, From};
    QTest::addRow("final line end") << "a\n" << QStringList{"a"};
    QTest::addRow("CR LF and CR") << "a\r\nb\rc" << QStringList{"a", "b", "c"};
    QTest::addRow("empty line inside") << "a\n\nb" << QStringList{"a", "", "b"};
}

void tst_Composition::textLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(QueryComposer::textLines(text), lines);
}

void tst_Composition::quotedValueIsFoundAsTyped() {
    // The proposed line must be a statement the engine runs and that finds the typed name.
    QTemporaryDir dir;
    const QString file = florasta::engine::test::createTable(dir.path());
    florasta::engine::test::insertPlants(file, {{"O\"Neil", "Rosa"}, {"Oneil", "Rosa canina"}});

    CompositionState state;
    // The list given here replaces the usual search columns, so field 1 searches plant in this
    // small table.
    QueryComposer composer(state, {QStringLiteral("plant"), QStringLiteral("Botname")});
    composer.newStatement();
    // The typed o"n gives LIKE Upper("%o""n%"). Both sides are upper-cased, so it matches the
    // start of O"Neil; Oneil lacks the quote and is left out.
    composer.accept(proposeBy(composer, 1, Way::Typed, QStringLiteral("o\"n")));

    florasta::engine::Session session(dir.filePath(QStringLiteral("engine.cfg")));
    florasta::engine::Query query(session);
    query.setDatabaseName(dir.path());
    query.setSql(composer.lines());
    query.open();
    QStringList found;
    for (; !query.eof(); query.next())
        found.append(query.fieldText(QStringLiteral("plant")));
    QCOMPARE(found, QStringList{"O\"Neil"});
}

void tst_Composition::fieldsSearchTheirColumns() {
    // Each field searches the column the record window shows under the same label.
    CompositionState state;
    QueryComposer composer(state);
    QStringList columns;
    // Field numbers start at 1, while the searchFields() list starts at 0, so the entry for field
    // 12 has index 11.
    for (int field = 1; field <= SearchFieldCount; ++field)
        columns << composer.fieldName(field);
    QCOMPARE(columns,
             (QStringList{"Finname", "Botname", "psize", "shape", "apertures", "type", "surface",
                          "exine", "structure", "colour", "comments", "plant"}));
    QCOMPARE(searchFields()[0].labelRow, 349);
    QCOMPARE(searchFields()[11].labelRow, 381);
    // The hidden list of the table's fields is the table's, in record order.
    QCOMPARE(tableFieldNames().mid(0, 2), (QStringList{"plant", "Botname"}));
}

// Numbers run from 1 to 12; both neighbours of the range throw.
void tst_Composition::noFieldPastTheLast() {
    CompositionState state;
    QueryComposer composer(state);
    QVERIFY_THROWS_EXCEPTION(florasta::Error, composer.fieldName(0));
    QVERIFY_THROWS_EXCEPTION(florasta::Error, composer.fieldName(13));
}

QTEST_GUILESS_MAIN(tst_Composition)
#include "tst_composition.moc"
