// The atlas's text index and the search over it: what a typed text finds, and that the index
// follows the pollen table whoever writes it.
#include "records/recordsfixture.h"

#include "data/searchindex.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/server/pgconnection.h"
#include "search/quicksearch.h"
#include "search/quicksearchrunner.h"
#include "support/testserver.h"

#include <QSignalSpy>
#include <QTest>

using namespace florasta;
using florasta::records::test::Plant;
using florasta::records::test::RecordsFixture;

namespace {

// The Danish names cover different cases: Blåbær has two special letters, Rødkløver is one word,
// and Hvid-kløver is two words joined by a hyphen. Many expected results below depend on these
// differences.
const QList<Plant> Plants = {
    {"Apple", "Malus domestica", "Æble"},
    {"Blueberry", "Vaccinium myrtillus", "Blåbær"},
    {"Red clover", "Trifolium pratense", "Rødkløver"},
    {"White clover", "Trifolium repens", "Hvid-kløver"},
    {"Honeysuckle", "Lonicera periclymenum", "Kaprifolium"},
    {"Melilot", "Melilotus officinalis", "Honningurt"},
    {"Chicory", "Cichorium intybus", "Cichorie"},
};

// The names are sorted, so the tests compare which plants were found and not their rank.
// limitKeepsTheBestFirst is the test that looks at the order.
QStringList englishNames(const QList<search::QuickHit> &hits) {
    QStringList names;
    for (const search::QuickHit &hit : hits)
        names << hit.plant;
    names.sort();
    return names;
}

// An atlas with the plants above, one comment and one characteristic set, and its index.
struct Atlas : RecordsFixture {
    Atlas()
        : RecordsFixture(Plants, false) {
        // Both updates come before openAtlas, which makes the index when the file has none. These
        // texts therefore get in when the index is built, not through the triggers.
        sql(QStringLiteral("UPDATE Floratab SET comments = 'Grows by the Café wall' "
                           "WHERE plant = 'Chicory'"));
        sql(QStringLiteral("UPDATE Floratab SET shape = 'Prolate', apertures = 'Tricolporate' "
                           "WHERE plant = 'Melilot'"));
        search = search::QuickSearch::openAtlas(atlasFile);
    }
    QStringList find(const QString &typed) { return englishNames(search->find(typed)); }
    std::unique_ptr<search::QuickSearch> search;
};

// The same atlas on the server, its index made with its layout.
struct ServerAtlas {
    // The default database is for tests that change the plants. finds() keeps its server atlas
    // open between rows and passes a name of its own, so the two do not meet.
    explicit ServerAtlas(const QString &database = QStringLiteral("florasta_tst_quicksearch"))
        : uri(support::freshServerAtlas(database))
        , db(engine::pg::PgConnection::open(uri)) {
        const auto text = [](const char *s) { return engine::SqlValue::fromText(QByteArray(s)); };
        // The index is there before the plants, so these inserts and the updates below reach it
        // through the server's own upkeep. In Atlas the rows come first. PostgreSQL turns unquoted
        // names into lower case, hence the quotes around Floratab, Botname and Finname.
        for (const Plant &p : Plants)
            db->exec(QStringLiteral("INSERT INTO \"Floratab\" (plant, \"Botname\", \"Finname\") "
                                    "VALUES ($1, $2, $3)"),
                     {text(p.plant), text(p.botname), text(p.finname)});
        db->exec(QStringLiteral("UPDATE \"Floratab\" SET comments = 'Grows by the Café wall' "
                                "WHERE plant = 'Chicory'"));
        db->exec(QStringLiteral("UPDATE \"Floratab\" SET shape = 'Prolate', apertures = "
                                "'Tricolporate' WHERE plant = 'Melilot'"));
        search = search::QuickSearch::openServer(uri);
    }
    QStringList find(const QString &typed) { return englishNames(search->find(typed)); }
    // Declared before db because members are initialised in this order and db is opened with it.
    // Tests also use it to open a second connection.
    QString uri;
    std::unique_ptr<engine::pg::PgConnection> db;
    std::unique_ptr<search::QuickSearch> search;
};

} // namespace

class TestQuickSearch : public QObject {
    Q_OBJECT

private slots:
    void matchExpression_data();
    void matchExpression();
    void finds_data();
    void finds();
    void hitCarriesTheThreeNamesAndTheRecord();
    void limitKeepsTheBestFirst_data();
    void limitKeepsTheBestFirst();
    void triggersKeepTheIndexInStep_data();
    void triggersKeepTheIndexInStep();
    void serverIndexFollowsEveryWrite_data();
    void serverIndexFollowsEveryWrite();
    void existingAtlasGetsTheIndexOnFirstUse();
    void indexLostWithTheTableIsBuiltAgain();
    void runnerHandsOverOnlyTheNewestText();

private:
    // Made by the first server row of finds() and shared by the rows after it, which saves laying
    // out a database for each.
    std::unique_ptr<ServerAtlas> m_finds;
};

// The typed text is cut into words at spaces and punctuation. Each word is put in quotes with a
// star after it, which FTS5 reads as a prefix, and the words are joined by AND. A word with a
// Danish letter becomes a bracketed pair, as typed or with the letter written out.
void TestQuickSearch::matchExpression_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("match");
    QTest::addRow("one word") << "honn"
                              << "\"honn\"*";
    QTest::addRow("two words, extra spaces") << "  red   clo "
                                             << "\"red\"* AND \"clo\"*";
    // Quotes, stars and operators of FTS5 never reach it as such.
    QTest::addRow("punctuation splits") << "st.john's-wort"
                                        << "\"st\"* AND \"john\"* AND \"s\"* AND \"wort\"*";
    // Inside quotes FTS5 reads NOT and OR as plain text, so they are searched for like other
    // words.
    QTest::addRow("operator words are words") << "NOT OR"
                                              << "\"NOT\"* AND \"OR\"*";
    // FTS5 refuses a bare space next to a bracketed group: every word is joined by AND.
    QTest::addRow("two words, the second Danish") << "hvid kløver"
                                                  << "\"hvid\"* AND (\"kløver\"* OR \"kloever\"*)";
    QTest::addRow("hyphen between two Danish words")
        << "Rød-kløver"
        << "(\"Rød\"* OR \"Roed\"*) AND (\"kløver\"* OR \"kloever\"*)";
    // With no word left the expression is empty, and finds() expects no plants for such a text.
    QTest::addRow("quote and star") << "\"*"
                                    << "";
    QTest::addRow("nothing typed") << ""
                                   << "";
    // The second form replaces only the Danish letter and leaves the rest as typed: Æble gives
    // AEble, Rød gives Roed. Letter case does not matter to the search, as the HONNINGURT row in
    // finds_data shows.
    QTest::addRow("danish letter both ways") << "Æble"
                                             << "(\"Æble\"* OR \"AEble\"*)";
    // No second form is needed for é, since the index itself drops the accent: finds_data has both
    // cafe and CAFÉ find the comment with Café.
    QTest::addRow("accent left to the tokenizer") << "café"
                                                  << "\"café\"*";
}

void TestQuickSearch::matchExpression() {
    QFETCH(QString, typed);
    QFETCH(QString, match);
    QCOMPARE(data::quickSearchMatch(typed), match);
}

void TestQuickSearch::finds_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    const auto names = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *name : list)
            out << QString::fromUtf8(name);
        // Sorted like englishNames, so a row may list its plants in any order.
        out.sort();
        return out;
    };
    // The same cases on the atlas file and on the server.
    for (const bool server : {false, true}) {
        // Put at the front of each row name, which keeps the names of the two rounds apart and
        // tells on a failure which of them it was.
        const char *on = server ? "server" : "file";
        QTest::addRow("%s: local name prefix", on) << server << "honn" << names({"Melilot"});
        QTest::addRow("%s: letter case", on) << server << "HONNINGURT" << names({"Melilot"});
        QTest::addRow("%s: botanic name", on)
            << server << "trifol" << names({"Red clover", "White clover"});
        QTest::addRow("%s: English, second word", on)
            << server << "clover" << names({"Red clover", "White clover"});
        QTest::addRow("%s: words in any order", on)
            << server << "clover red" << names({"Red clover"});
        // Each word alone finds a plant, but no plant has both, so the answer is empty.
        QTest::addRow("%s: every word must match", on) << server << "clover apple" << names({});
        QTest::addRow("%s: æ typed", on) << server << "æble" << names({"Apple"});
        QTest::addRow("%s: æ written as ae", on) << server << "aeble" << names({"Apple"});
        QTest::addRow("%s: Æ in capitals", on) << server << "ÆBLE" << names({"Apple"});
        QTest::addRow("%s: å written as aa, æ as ae", on)
            << server << "blaabaer" << names({"Blueberry"});
        QTest::addRow("%s: å without its ring", on) << server << "bla" << names({"Blueberry"});
        // Both ø are written out here, and the text must match the start of the single word
        // Rødkløver, Roedkloever when spelt that way.
        QTest::addRow("%s: ø written as oe", on) << server << "roedkloe" << names({"Red clover"});
        QTest::addRow("%s: ø typed", on) << server << "rødkl" << names({"Red clover"});
        QTest::addRow("%s: accent not typed", on) << server << "cafe" << names({"Chicory"});
        QTest::addRow("%s: accent typed", on) << server << "CAFÉ wall" << names({"Chicory"});
        QTest::addRow("%s: characteristic", on) << server << "tricolp" << names({"Melilot"});
        QTest::addRow("%s: characteristic and name", on)
            << server << "prolate meli" << names({"Melilot"});
        // A prefix may start any word of the indexed names, not just the first: Malus gives Apple,
        // myrtillus gives Blueberry, and Melilot matches by its own name.
        QTest::addRow("%s: prefix of several", on)
            << server << "m" << names({"Apple", "Blueberry", "Melilot"});
        // The letters stand inside Honningurt, and only the start of a word counts.
        QTest::addRow("%s: inside a word is no prefix", on) << server << "ngurt" << names({});
        QTest::addRow("%s: only punctuation", on) << server << "-*\"" << names({});
        // Several words, some with æ, ø or å, as a Danish beekeeper types them.
        QTest::addRow("%s: two words, ø in the second", on)
            << server << "hvid kløver" << names({"White clover"});
        // Red clover is no hit even for kløver alone: in Rødkløver the letters come inside the
        // word, while the hyphen in Hvid-kløver makes kløver a word of its own.
        QTest::addRow("%s: ø word first", on) << server << "kløver hvid" << names({"White clover"});
        QTest::addRow("%s: hyphenated as stored", on)
            << server << "Hvid-kløver" << names({"White clover"});
        QTest::addRow("%s: ø in a word, then a plain one", on)
            << server << "rødkl trifol" << names({"Red clover"});
        QTest::addRow("%s: ø typed as oe", on)
            << server << "hvid kloever" << names({"White clover"});
        QTest::addRow("%s: words in quotes", on)
            << server << "\"hvid\" \"kløver\"" << names({"White clover"});
        // The quote cuts the word, leaving kløv, er and hvid. White clover has words starting with
        // kløv and hvid but none with er, so nothing is found.
        QTest::addRow("%s: quote inside a word", on) << server << "kløv\"er hvid" << names({});
        QTest::addRow("%s: æ and ø words together", on) << server << "æble kløver" << names({});
        // The words may come from different columns: kløver is in the Danish name and repens in
        // the botanic one.
        QTest::addRow("%s: Danish name and Latin", on)
            << server << "kløver repens" << names({"White clover"});
        QTest::addRow("%s: three words, two Danish", on)
            << server << "blåbær vaccin myrt" << names({"Blueberry"});
        QTest::addRow("%s: å word, then a plain one", on)
            << server << "blå vacc" << names({"Blueberry"});
    }
}

void TestQuickSearch::finds() {
    QFETCH(bool, server);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    if (server) {
        // One server atlas serves every row: the search writes nothing.
        if (!m_finds)
            m_finds =
                std::make_unique<ServerAtlas>(QStringLiteral("florasta_tst_quicksearch_finds"));
        QCOMPARE(m_finds->find(typed), found);
        return;
    }
    // The file side makes a new atlas for each row, so its rows share nothing.
    Atlas atlas;
    QCOMPARE(atlas.find(typed), found);
}

void TestQuickSearch::hitCarriesTheThreeNamesAndTheRecord() {
    Atlas atlas;
    const QList<search::QuickHit> hits = atlas.search->find(QStringLiteral("honn"));
    QCOMPARE(hits.size(), 1);
    // The number is read from the table instead of being written here, so the test does not depend
    // on how the fixture numbers its plants.
    const QString record =
        atlas.sql(QStringLiteral("SELECT CAST(Lbr AS TEXT) FROM Floratab WHERE plant = 'Melilot'"))
            .value(0);
    // The hit has the Danish name before the botanic one, the other way round from the Plant rows
    // above. All are strings, so a swap would still compile.
    QCOMPARE(hits[0], (search::QuickHit{record.toLongLong(), QStringLiteral("Melilot"),
                                        QStringLiteral("Honningurt"),
                                        QStringLiteral("Melilotus officinalis")}));
}

void TestQuickSearch::limitKeepsTheBestFirst_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void TestQuickSearch::limitKeepsTheBestFirst() {
    QFETCH(bool, server);
    // The name itself ranks before a mention among many words.
    const QString comment = QStringLiteral("UPDATE %1 SET comments = 'often near apple trees, on "
                                           "banks and in hedges and gardens' WHERE plant = "
                                           "'Honeysuckle'");
    std::unique_ptr<search::QuickSearch> search;
    if (server) {
        ServerAtlas atlas;
        atlas.db->exec(comment.arg(QStringLiteral("\"Floratab\"")));
        search = std::move(atlas.search);
    } else {
        Atlas atlas;
        atlas.sql(comment.arg(QStringLiteral("Floratab")));
        search = std::move(atlas.search);
    }
    // Both plants match: Apple by its name and Honeysuckle by the comment just written. With a
    // limit of 1 the ranking decides which is returned, so a limit applied before ranking could
    // give the wrong one.
    const QList<search::QuickHit> hits = search->find(QStringLiteral("apple"), 1);
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits[0].plant, QStringLiteral("Apple"));
}

void TestQuickSearch::triggersKeepTheIndexInStep_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::addRow("insert") << "INSERT INTO Floratab (plant, Finname) VALUES ('Heather', 'Lyng')"
                            << "lyng" << QStringList{"Heather"};
    QTest::addRow("update finds the new text")
        << "UPDATE Floratab SET Finname = 'Lyng' WHERE plant = 'Apple'"
        << "lyng" << QStringList{"Apple"};
    // An index that only added words would pass the row before this one and fail here, because
    // Æble would still lead to Apple.
    QTest::addRow("update forgets the old text")
        << "UPDATE Floratab SET Finname = 'Lyng' WHERE plant = 'Apple'"
        << "aeble" << QStringList{};
    QTest::addRow("update of a characteristic")
        << "UPDATE Floratab SET colour = 'Ochre' WHERE plant = 'Chicory'"
        << "ochre" << QStringList{"Chicory"};
    QTest::addRow("delete") << "DELETE FROM Floratab WHERE plant = 'Melilot'"
                            << "honn" << QStringList{};
    // With delete triggers on the table SQLite removes the rows one by one even without a WHERE,
    // so each leaves the index. A leftover Apple would be found by the letter a.
    QTest::addRow("emptied") << "DELETE FROM Floratab"
                             << "a" << QStringList{};
    // The index is written in the same transaction as the plant, so the ROLLBACK takes back both.
    // If the index kept its part, heat would still find Heather.
    QTest::addRow("rolled back with the change")
        << "BEGIN; INSERT INTO Floratab (plant) VALUES ('Heather'); ROLLBACK"
        << "heat" << QStringList{};
}

void TestQuickSearch::triggersKeepTheIndexInStep() {
    QFETCH(QString, change);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    Atlas atlas;
    // Another connection writes, as the record window's table and other tools do.
    auto writer = engine::Connection::openFile(atlas.atlasFile);
    writer->exec(change);
    // The search was opened before the write, so it has to see the change without being opened
    // again.
    QCOMPARE(atlas.find(typed), found);
    // The index stays whole: FTS5 checks its own structure against its content.
    writer->exec(
        QStringLiteral("INSERT INTO FloratabText(FloratabText) VALUES ('integrity-check')"));
}

// The same changes as for the file, apart from the emptied table, with the mixed-case names quoted
// for PostgreSQL.
void TestQuickSearch::serverIndexFollowsEveryWrite_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::addRow("insert") << "INSERT INTO \"Floratab\" (plant, \"Finname\") VALUES ('Heather', "
                               "'Lyng')"
                            << "lyng" << QStringList{"Heather"};
    QTest::addRow("update finds the new text")
        << "UPDATE \"Floratab\" SET \"Finname\" = 'Lyng' WHERE plant = 'Apple'"
        << "lyng" << QStringList{"Apple"};
    QTest::addRow("update forgets the old text")
        << "UPDATE \"Floratab\" SET \"Finname\" = 'Lyng' WHERE plant = 'Apple'"
        << "aeble" << QStringList{};
    QTest::addRow("update of a characteristic")
        << "UPDATE \"Floratab\" SET colour = 'Ochre' WHERE plant = 'Chicory'"
        << "ochre" << QStringList{"Chicory"};
    QTest::addRow("delete") << "DELETE FROM \"Floratab\" WHERE plant = 'Melilot'"
                            << "honn" << QStringList{};
    QTest::addRow("rolled back with the change")
        << "BEGIN; INSERT INTO \"Floratab\" (plant) VALUES ('Heather'); ROLLBACK"
        << "heat" << QStringList{};
}

void TestQuickSearch::serverIndexFollowsEveryWrite() {
    QFETCH(QString, change);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    // Each row needs an atlas of its own: the Heather added by the insert row would otherwise be
    // found in the rolled-back row, which expects nothing for heat.
    ServerAtlas atlas;
    // Another connection writes, as the record window does; the index is the server's own.
    engine::pg::PgConnection::open(atlas.uri)->exec(change);
    QCOMPARE(atlas.find(typed), found);
}

void TestQuickSearch::existingAtlasGetsTheIndexOnFirstUse() {
    RecordsFixture atlas(Plants, false);
    // Version 0 with no index is how an atlas looks before its first search. openAtlas makes the
    // index and sets the version to 1, as checked below.
    QCOMPARE(
        atlas.sql(QStringLiteral("SELECT CAST(user_version AS TEXT) FROM pragma_user_version")),
        QStringList{"0"});
    auto db = engine::Connection::openFile(atlas.atlasFile);
    QVERIFY(!data::hasSearchIndex(*db));

    // A QuickSearch made straight from a connection does not build the index, so its find throws.
    // Only openAtlas does the building.
    search::QuickSearch found(std::move(db));
    QVERIFY_THROWS_EXCEPTION(engine::EngineError, found.find(QStringLiteral("honn")));

    auto search = search::QuickSearch::openAtlas(atlas.atlasFile);
    QCOMPARE(englishNames(search->find(QStringLiteral("honn"))), QStringList{"Melilot"});
    QCOMPARE(
        atlas.sql(QStringLiteral("SELECT CAST(user_version AS TEXT) FROM pragma_user_version")),
        QStringList{"1"});
    // A second opening builds nothing: the rows are not written twice.
    search = search::QuickSearch::openAtlas(atlas.atlasFile);
    QCOMPARE(atlas.sql(QStringLiteral("SELECT CAST(count(*) AS TEXT) FROM FloratabText")),
             QStringList{QString::number(Plants.size())});
}

void TestQuickSearch::indexLostWithTheTableIsBuiltAgain() {
    Atlas atlas;
    // A tool that makes the pollen table afresh drops its triggers with it, user_version stays.
    atlas.search.reset();
    // The triggers go with the renamed table, and DROP TABLE removes them along with it. CREATE
    // TABLE AS copies columns and rows but no triggers.
    atlas.sql(QStringLiteral("ALTER TABLE Floratab RENAME TO Old"));
    atlas.sql(QStringLiteral("CREATE TABLE Floratab AS SELECT * FROM Old"));
    atlas.sql(QStringLiteral("DROP TABLE Old"));
    // With no trigger left this change passes the index by, so until openAtlas runs the index
    // still has Æble for Apple. The version alone cannot show that.
    atlas.sql(QStringLiteral("UPDATE Floratab SET Finname = 'Lyng' WHERE plant = 'Apple'"));
    auto search = search::QuickSearch::openAtlas(atlas.atlasFile);
    QCOMPARE(englishNames(search->find(QStringLiteral("lyng"))), QStringList{"Apple"});
    // The old word must be gone too, which shows that the index was made anew from the present
    // rows and not just added to.
    QCOMPARE(englishNames(search->find(QStringLiteral("aeble"))), QStringList{});
}

void TestQuickSearch::runnerHandsOverOnlyTheNewestText() {
    Atlas atlas;
    // The runner takes over the search, so atlas.find() must not be called after this line.
    search::QuickSearchRunner runner(std::move(atlas.search));
    // Connected before the first search, so that no result can be missed.
    QSignalSpy found(&runner, &search::QuickSearchRunner::found);
    // Typed faster than searched: each key arrives while an earlier search may still run.
    for (const char *typed : {"h", "ho", "hon", "honn"})
        runner.search(QString::fromLatin1(typed));
    runner.waitForDone();
    // The texts in between were overtaken before their turn: none reaches the list.
    QCOMPARE(found.size(), 1);
    // The signal carries the text first and its hits second, so a receiver can tell which text the
    // hits belong to.
    QCOMPARE(found[0].at(0).toString(), QStringLiteral("honn"));
    QCOMPARE(englishNames(found[0].at(1).value<QList<search::QuickHit>>()), QStringList{"Melilot"});
    QVERIFY(!runner.isBusy());
    // A result that arrives after its text was overtaken never shows either.
    QTest::qWait(50);
    // The wait runs the event loop, which gives a late signal time to arrive. The count must still
    // be 1.
    QCOMPARE(found.size(), 1);
}

// Makes a QCoreApplication, so the test needs no display, yet has the event loop that qWait uses.
QTEST_GUILESS_MAIN(TestQuickSearch)
#include "tst_quicksearch.moc"
