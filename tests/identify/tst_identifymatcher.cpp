// Ranking plants by the characteristics ticked: values matched across the languages of the
// criteria lists, empty values left out of the count, ties broken by name.
#include "records/recordsfixture.h"

#include "../engine/enginefixture.h"

#include "data/characteristics.h"
#include "identify/criteriavocabulary.h"
#include "identify/matcher.h"
#include "platform/ansitext.h"

#include <QTemporaryDir>
#include <QTest>

using namespace florasta;
using identify::Match;
using records::test::RecordsFixture;

namespace {

// A plant of the fixture and its characteristics by column; "<null>" stores NULL.
struct Grain {
    // The English name, stored in the column "plant"; local goes to "Finname".
    const char *plant;
    const char *local;
    // Keyed by column name. A column left out here is not named in the INSERT at all, while an
    // empty string is stored as text, so both kinds of missing value can be set up.
    QHash<QString, QString> values;
};

// Inserts one plant at a time in the order of the list. With {"colour", "Brown"} the statement
// reads INSERT INTO Floratab (plant,Finname,colour) VALUES (?1,?2,?3).
void addGrains(RecordsFixture &f, const QList<Grain> &grains) {
    for (const Grain &grain : grains) {
        QStringList columns{QStringLiteral("plant"), QStringLiteral("Finname")};
        QVector<engine::SqlValue> values{engine::test::text(grain.plant),
                                         engine::test::text(grain.local)};
        // A QHash has no fixed order, so columns may come in any sequence. Name and value are
        // appended in the same pass, which keeps the two lists in step.
        for (auto value = grain.values.cbegin(); value != grain.values.cend(); ++value) {
            columns << value.key();
            values << (*value == QLatin1String("<null>")
                           ? engine::SqlValue::null()
                           : engine::SqlValue::fromText(value->toUtf8()));
        }
        // SQL parameters are numbered from 1, hence the loop starts there and includes the last
        // column.
        QStringList marks;
        for (int i = 1; i <= columns.size(); ++i)
            marks << QStringLiteral("?%1").arg(i);
        engine::test::rawSql(f.atlasFile,
                             QStringLiteral("INSERT INTO Floratab (%1) VALUES (%2)")
                                 .arg(columns.join(u','), marks.join(u',')),
                             values);
    }
}

// Gives the position in data::characteristics(), which is the number a Tick carries. The
// comparison is exact, letter case included.
int characteristicOf(const QString &column) {
    const auto all = data::characteristics();
    for (int i = 0; i < int(all.size()); ++i)
        if (column == QLatin1String(all[i].column))
            return i;
    // A mistyped column in a test stops the run here instead of turning into a tick for some other
    // characteristic.
    qFatal("no characteristic %s", qPrintable(column));
}

// Ticks from the lists of `countryCode`: column, then the values ticked of it.
QList<identify::Tick> ticks(const identify::CriteriaVocabulary &vocabulary,
                            const QString &countryCode,
                            const QList<QPair<QString, QStringList>> &ticked) {
    // Makes one tick for each column, in the order given; the states and stored values of a
    // candidate are read in that same order. Values ticked in one column are alternatives, so
    // their keys are joined into one set and the column can add at most one match.
    QList<identify::Tick> all;
    for (const auto &[column, values] : ticked) {
        identify::Tick tick{characteristicOf(column), {}};
        for (const QString &value : values)
            tick.keys.unite(vocabulary.expand(tick.characteristic, value, countryCode));
        all.append(tick);
    }
    return all;
}

// Opens a matcher anew at each call, after the test has stored its plants.
identify::Ranking rank(RecordsFixture &f, const QList<identify::Tick> &ticks,
                       identify::NameColumn order = identify::NameColumn::English,
                       int limit = identify::Matcher::DefaultLimit) {
    auto matcher = identify::Matcher::openAtlas(f.atlasFile);
    auto ranking = matcher->rank(ticks, order, limit);
    // The result is an optional that is empty when the ranking was stopped. Ending the run here
    // keeps the dereference below from reading an empty one.
    if (!ranking)
        qFatal("the ranking stopped");
    return *ranking;
}

// The user's directory is named before the shipped one, the same order as in
// userListsCountInEveryLanguage.
identify::CriteriaVocabulary shippedVocabulary(const RecordsFixture &f) {
    return identify::CriteriaVocabulary::load(
        {f.context->values().userDir, f.context->values().resourceDir});
}

// The states in tick order, as plain numbers that can be compared with a list written out in the
// test.
QList<int> states(const identify::Candidate &candidate) {
    QList<int> out;
    for (Match state : candidate.states)
        out << int(state);
    return out;
}

// Name and number of matches in one string, such as "Heather 3", so that a single comparison
// checks both the order and the counts.
QStringList names(const identify::Ranking &ranking) {
    QStringList out;
    for (const identify::Candidate &candidate : ranking.candidates)
        out << QStringLiteral("%1 %2").arg(candidate.plant).arg(candidate.matches);
    return out;
}

} // namespace

// Lets addColumn and QFETCH carry the enum in a QVariant. The macro has to stand outside any
// namespace and before the first use of the type there.
Q_DECLARE_METATYPE(identify::NameColumn)

class TestIdentifyMatcher : public QObject {
    Q_OBJECT

private slots:
    void storedValueAgainstTickedValues_data();
    void storedValueAgainstTickedValues();
    void ranksByMatchesThenName_data();
    void ranksByMatchesThenName();
    void limitKeepsTheBestAndCountsAll();
    void userListsCountInEveryLanguage_data();
    void userListsCountInEveryLanguage();
};

// Country codes pick the list the ticks are made from: 45 Danish, 44 English, 49 German. The
// stored value carries no language, so the ticked one has to be widened to the other languages'
// words for it.
void TestIdentifyMatcher::storedValueAgainstTickedValues_data() {
    QTest::addColumn<QString>("countryCode"); // the language the values are ticked in
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    const auto yes = int(Match::Yes), no = int(Match::No), open = int(Match::Open);
    const QString colour = QStringLiteral("colour");
    QTest::addRow("Danish Brun, record in English")
        << "45" << colour << QStringList{"Brun"} << "Brown" << yes;
    QTest::addRow("English Brown, record in Danish")
        << "44" << colour << QStringList{"Brown"} << "Brun" << yes;
    QTest::addRow("German Braun, record in Danish")
        << "49" << colour << QStringList{"Braun"} << "Brun" << yes;
    QTest::addRow("letter case and spaces around")
        << "44" << colour << QStringList{"Brown"} << "  bRUN " << yes;
    // Two differences at once: the words are Danish against English, and the runs of spaces have
    // to count as single ones.
    QTest::addRow("runs of spaces in a size")
        << "45"
        << "Psize" << QStringList{QString::fromUtf8("Middelstore     30 -   50 µm")}
        << QString::fromUtf8("medium 30 - 50 µm") << yes;
    // "Gul" is a colour too, only not the one ticked. A filled field that does not match is No,
    // unlike the empty ones at the end, which are Open.
    QTest::addRow("another line of the list")
        << "45" << colour << QStringList{"Brun"} << "Gul" << no;
    // Starts with the ticked word but is not equal to it: whole values are compared, not
    // beginnings.
    QTest::addRow("stored value in no list")
        << "44" << colour << QStringList{"Brown"} << "Brownish" << no;
    // A value found in no list has no translations, yet it still stands for itself, with letter
    // case ignored.
    QTest::addRow("ticked value in no list matches itself")
        << "44" << colour << QStringList{"Rust-brown"} << "RUST-BROWN" << yes;
    QTest::addRow("ticked value in no list matches no list item")
        << "44" << colour << QStringList{"Rust-brown"} << "Brown" << no;
    // One hit among the ticked values is enough. "Gelb" is German for Yellow, so this hit also
    // crosses languages.
    QTest::addRow("several values, the second matches")
        << "44" << colour << QStringList{"Brown", "Yellow"} << "Gelb" << yes;
    QTest::addRow("several values, none matches")
        << "44" << colour << QStringList{"Brown", "Yellow"} << "Grøn" << no;
    // Empty text, spaces alone and NULL all mean that nothing was recorded, and must neither count
    // as a match nor speak against the plant.
    QTest::addRow("empty value") << "44" << colour << QStringList{"Brown"} << "" << open;
    QTest::addRow("only spaces") << "44" << colour << QStringList{"Brown"} << "   " << open;
    QTest::addRow("no value") << "44" << colour << QStringList{"Brown"} << "<null>" << open;
}

void TestIdentifyMatcher::storedValueAgainstTickedValues() {
    QFETCH(QString, countryCode);
    QFETCH(QString, column);
    QFETCH(QStringList, ticked);
    QFETCH(QString, stored);
    QFETCH(int, expected);
    RecordsFixture f;
    // The shape always matches, so the record is a candidate whatever the value judged.
    addGrains(f, {{"Probe", "Prøve", {{column, stored}, {"shape", "Long"}}}});
    const auto vocabulary = shippedVocabulary(f);
    // The column under test is ticked first and the shape second, so index 0 in states and stored
    // is the value being judged.
    const identify::Ranking ranking =
        rank(f, ticks(vocabulary, countryCode, {{column, ticked}, {"shape", {"Long"}}}));
    QCOMPARE(int(ranking.candidates.size()), 1);
    const identify::Candidate &candidate = ranking.candidates.first();
    QCOMPARE(int(candidate.states.at(0)), expected);
    // The bool adds 0 or 1: the shape alone gives 1 for No and Open, and a Yes makes it 2.
    QCOMPARE(candidate.matches, 1 + (expected == int(Match::Yes)));
    // The stored text comes back as it was entered, "  bRUN " with its spaces and capitals,
    // although it was compared in a simpler form. For NULL it is an empty string.
    QCOMPARE(candidate.stored.at(0), stored == QLatin1String("<null>") ? QString() : stored);
}

void TestIdentifyMatcher::ranksByMatchesThenName_data() {
    QTest::addColumn<identify::NameColumn>("order");
    QTest::addColumn<QStringList>("expected");
    // Apple (no apertures recorded) and Mallow (other apertures) tie: an empty value counts
    // neither way. Two records of one name keep their record order.
    QTest::addRow("by English name")
        << identify::NameColumn::English
        << QStringList{"Heather 3", "Apple 2", "Apple 2", "Mallow 2", "Clover 1"};
    // The strings still show the English name while the local one decides the order: Mallow is
    // "Katost" and Apple is "Æble", and K sorts before Æ, so the tie turns round.
    QTest::addRow("by local name")
        << identify::NameColumn::Local
        << QStringList{"Heather 3", "Mallow 2", "Apple 2", "Apple 2", "Clover 1"};
}

// Ticked are Brown, Long and 3. Heather meets all three, both Apples and Mallow two, Clover the
// colour only. Zinnia has other values and Aster none, so they match nothing and must not appear.
void TestIdentifyMatcher::ranksByMatchesThenName() {
    QFETCH(identify::NameColumn, order);
    QFETCH(QStringList, expected);
    RecordsFixture f;
    addGrains(
        f, {
               {"Zinnia", "Zinnia", {{"colour", "Yellow"}, {"shape", "Triangular"}}},
               {"Mallow", "Katost", {{"colour", "Brun"}, {"shape", "Long"}, {"apertures", "4-6"}}},
               {"Apple", "Æble", {{"colour", "Brown"}, {"shape", "Lang"}}},
               {"Aster", "Asters", {}},
               {"Clover", "Kløver", {{"colour", "brown"}, {"shape", "Triangular"}}},
               {"Heather", "Lyng", {{"colour", "Brown"}, {"shape", "Long"}, {"apertures", "3"}}},
               {"Apple", "Æble", {{"colour", "Braun"}, {"shape", "Long"}, {"apertures", ""}}},
           });
    const auto vocabulary = shippedVocabulary(f);
    const identify::Ranking ranking = rank(
        f,
        ticks(vocabulary, "44", {{"colour", {"Brown"}}, {"shape", {"Long"}}, {"apertures", {"3"}}}),
        order);
    QCOMPARE(names(ranking), expected);
    // The total counts the plants with at least one match, five of the seven stored.
    QCOMPARE(ranking.total, expected.size());
    const QList<identify::Candidate> &c = ranking.candidates;
    // The first Apple is in row 1 by English name, but in row 2 by local name, where Mallow goes
    // before it.
    const auto apple = c.at(order == identify::NameColumn::English ? 1 : 2);
    QVERIFY(apple.record < c.at(order == identify::NameColumn::English ? 2 : 3).record);
    // Colour, shape and apertures in tick order. The Apple stored first has no apertures at all,
    // hence Open in third place.
    QCOMPARE(states(apple), (QList<int>{int(Match::Yes), int(Match::Yes), int(Match::Open)}));
}

// B is stored before A and ties with it at one match. Keeping A shows that the cut is made after
// sorting by name, not in the order of the records.
void TestIdentifyMatcher::limitKeepsTheBestAndCountsAll() {
    RecordsFixture f;
    addGrains(f, {{"B", "B", {{"colour", "Brown"}}},
                  {"A", "A", {{"colour", "Brown"}}},
                  {"C", "C", {{"colour", "Brown"}, {"shape", "Long"}}}});
    const auto vocabulary = shippedVocabulary(f);
    const identify::Ranking ranking =
        rank(f, ticks(vocabulary, "44", {{"colour", {"Brown"}}, {"shape", {"Long"}}}),
             identify::NameColumn::English, 2);
    QCOMPARE(names(ranking), (QStringList{"C 2", "A 1"}));
    // B fell to the limit of 2 but is still counted.
    QCOMPARE(int(ranking.total), 3);
    // Without ticks there is nothing to match, so the list is empty rather than holding all plants
    // with 0 matches.
    QVERIFY(rank(f, {}).candidates.isEmpty());
}

// Values in different languages belong together by their line number in the list files. The test
// adds "Rust" and "Rusty red" at the end of the Danish and the English list.
void TestIdentifyMatcher::userListsCountInEveryLanguage_data() {
    QTest::addColumn<QString>("countryCode");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("matches");
    QTest::addRow("added Danish value finds the English one on its line") << "45"
                                                                          << "Rust"
                                                                          << "Rusty red" << true;
    QTest::addRow("added English value finds the Danish one") << "44"
                                                              << "Rusty red"
                                                              << "rust" << true;
    // "Ruskea" is on the second line of a list that only the user's directory supplies, the line
    // that holds Brown in the English list.
    QTest::addRow("a language with a user list only")
        << "44"
        << "Brown" << QString::fromUtf8("Ruskea") << true;
    // The added line must not run into an earlier one: "Rust" finds its own translation but not
    // Brown.
    QTest::addRow("shipped lines keep their own lines") << "45"
                                                        << "Rust"
                                                        << "Brown" << false;
}

void TestIdentifyMatcher::userListsCountInEveryLanguage() {
    QFETCH(QString, countryCode);
    QFETCH(QString, ticked);
    QFETCH(QString, stored);
    QFETCH(bool, matches);
    RecordsFixture f;
    QTemporaryDir user;
    // The folder has to exist before list files can be written into it.
    QDir().mkpath(user.filePath(QStringLiteral("criteria")));
    const QString shipped = f.context->values().resourceDir + QStringLiteral("criteria/");
    // Copies the shipped list whole and puts the new value after its last line. The shipped values
    // thus keep their line numbers, on which the link between languages rests.
    const auto extended = [&](const QString &code, const QString &added) {
        QStringList values = platform::readAnsiLines(shipped + "colou" + code + ".txt");
        values << added;
        platform::writeAnsiLines(user.filePath("criteria/colou" + code + ".txt"), values);
    };
    extended("45", "Rust");
    extended("44", "Rusty red");
    platform::writeAnsiLines(user.filePath("criteria/colou358.txt"),
                             {"Valkoinen", "Ruskea", "Punainen"});
    addGrains(f, {{"Probe", "Prøve", {{"colour", stored}}}});
    // QTemporaryDir::path() has no slash at the end, while directories here are joined by plain
    // appending, as with resourceDir above, so one is added.
    const auto vocabulary =
        identify::CriteriaVocabulary::load({user.path() + u'/', f.context->values().resourceDir});
    const identify::Ranking ranking =
        rank(f, ticks(vocabulary, countryCode, {{"colour", {ticked}}}));
    // The colour is the only tick, so a plant that fails it has no match and is no candidate: the
    // size of the list alone tells the outcome.
    QCOMPARE(int(ranking.candidates.size()), matches ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestIdentifyMatcher)
#include "tst_identifymatcher.moc"
