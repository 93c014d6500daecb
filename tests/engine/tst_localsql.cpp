/*
 * Checks the translation of SQL as users write it, where double quotes may hold text, into SQL
 * with single-quoted text and resolved table names. Rows give a statement with the expected
 * result, or with the expected error message. Both table-driven tests pass resolve(), which puts
 * angle brackets around a name, so the output shows where the translator saw a table. A last test
 * hands in a resolver that throws.
 */
#include "engine/engineerror.h"
#include "engine/localsql.h"

#include <QTest>

using florasta::engine::EngineError;
using florasta::engine::translateLocalSql;

namespace {

// Marks every resolved table, so a test sees exactly which names were taken as tables.
QString resolve(const QString &name) {
    // The brackets replace the quotes a name had in the input, so an expected <a"b> also shows
    // that the resolver received the bare name.
    return QStringLiteral("<%1>").arg(name);
}

} // namespace

class tst_LocalSql : public QObject {
    Q_OBJECT

private slots:
    void translates_data();
    void translates();
    void rejects_data();
    void rejects();
    void resolverErrorsReachTheCaller();
};

// The third column lists the tables as handed to the resolver, unquoted and in order of
// appearance. Names that must not count as tables show by staying bare in the second column and
// absent from the third.
void tst_LocalSql::translates_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("tables");

    const QStringList floratab{QStringLiteral("Floratab")};

    QTest::addRow("builder statement")
        << R"(SELECT * FROM Floratab WHERE Upper(colour) LIKE Upper("Brown") AND comments LIKE "%honey%")"
        << R"(SELECT * FROM <Floratab> WHERE Upper(colour) LIKE Upper('Brown') AND comments LIKE '%honey%')"
        << floratab;
    QTest::addRow("builder lines joined")
        << "SELECT * \nFROM Floratab\nWHERE Upper(plant) LIKE Upper(\"%rosa%\")\nORDER BY plant"
        << "SELECT * \nFROM <Floratab>\nWHERE Upper(plant) LIKE Upper('%rosa%')\nORDER BY plant"
        << floratab;
    // SQLite takes "colour" in double quotes for the column if there is one, and the condition
    // would compare the column with itself. Single quotes make it text.
    QTest::addRow("literal equal to a column name")
        << R"(SELECT * FROM Floratab WHERE colour = "colour")"
        << R"(SELECT * FROM <Floratab> WHERE colour = 'colour')" << floratab;
    // A doubled quote stands for one quote character, so """" is a text of a single ". Inside
    // single quotes it needs no doubling.
    QTest::addRow("doubled double quote") << R"(SELECT "O""Neil", """" FROM t)"
                                          << R"(SELECT 'O"Neil', '"' FROM <t>)" << QStringList{"t"};
    // The apostrophe has to be doubled, or it would end the new literal after "it".
    QTest::addRow("single quote inside double quotes")
        << R"(SELECT * FROM t WHERE c LIKE "it's")"
        << R"(SELECT * FROM <t> WHERE c LIKE 'it''s')" << QStringList{"t"};
    QTest::addRow("empty literal") << R"(SELECT * FROM t WHERE c = "")"
                                   << R"(SELECT * FROM <t> WHERE c = '')" << QStringList{"t"};
    QTest::addRow("literal over two lines") << "SELECT \"a\nb\" FROM t"
                                            << "SELECT 'a\nb' FROM <t>" << QStringList{"t"};
    QTest::addRow("non-ASCII literal")
        << R"(SELECT * FROM t WHERE Upper(Finname) LIKE Upper("%ærenpris%"))"
        << R"(SELECT * FROM <t> WHERE Upper(Finname) LIKE Upper('%ærenpris%'))" << QStringList{"t"};

    // Table names as the engine's users write them.
    QTest::addRow("file name") << "SELECT * FROM floratab.db"
                               << "SELECT * FROM <floratab.db>" << QStringList{"floratab.db"};
    // The place decides what double quotes mean: after FROM they hold a table name, after the
    // equals sign a text.
    QTest::addRow("quoted file name")
        << R"(select * from "Floratab.DB" where plant = "x")"
        << R"(select * from <Floratab.DB> where plant = 'x')" << QStringList{"Floratab.DB"};
    QTest::addRow("quoted name with doubled quote")
        << R"(SELECT * FROM "a""b")"
        << R"(SELECT * FROM <a"b>)" << QStringList{R"(a"b)"};
    // The doubled backtick is reduced to one before the name is resolved, and the space stays part
    // of the bracketed name.
    QTest::addRow("bracketed and backticked names")
        << "SELECT * FROM [Flora tab] JOIN `x``y` ON 1"
        << "SELECT * FROM <Flora tab> JOIN <x`y> ON 1" << QStringList{"Flora tab", "x`y"};
    QTest::addRow("keywords in any case") << "sElEcT * fRoM Floratab"
                                          << "sElEcT * fRoM <Floratab>" << floratab;
    // Comments stay where they are, and the word after them still counts as the name that FROM
    // asks for.
    QTest::addRow("comment between FROM and name")
        << "SELECT * FROM /* atlas */ -- x\n Floratab"
        << "SELECT * FROM /* atlas */ -- x\n <Floratab>" << floratab;

    // FROM lists, aliases, joins.
    QTest::addRow("FROM list with aliases")
        << R"(SELECT * FROM a x, b AS "y", c WHERE x.k = "k")"
        << R"(SELECT * FROM <a> x, <b> AS "y", <c> WHERE x.k = 'k')" << QStringList{"a", "b", "c"};
    QTest::addRow("joins")
        << "SELECT * FROM a LEFT OUTER JOIN b USING (k) JOIN c ON c.k = a.k"
        << "SELECT * FROM <a> LEFT OUTER JOIN <b> USING (k) JOIN <c> ON c.k = a.k"
        << QStringList{"a", "b", "c"};
    // Commas separate tables only within the FROM list. Here WHERE has ended it, so neither 2 nor
    // b is resolved.
    QTest::addRow("comma inside WHERE is no table")
        << "SELECT * FROM t WHERE k IN (1, 2) ORDER BY a, b"
        << "SELECT * FROM <t> WHERE k IN (1, 2) ORDER BY a, b" << QStringList{"t"};

    // Subqueries and other statements.
    QTest::addRow("subquery in WHERE")
        << R"(SELECT * FROM a WHERE k IN (SELECT k FROM b WHERE c = "c"))"
        << R"(SELECT * FROM <a> WHERE k IN (SELECT k FROM <b> WHERE c = 'c'))"
        << QStringList{"a", "b"};
    // The outer FROM list goes on after the closing parenthesis and its alias s, so b must be
    // resolved although the inner list has ended.
    QTest::addRow("subquery in FROM list")
        << "SELECT * FROM (SELECT * FROM a) s, b"
        << "SELECT * FROM (SELECT * FROM <a>) s, <b>" << QStringList{"a", "b"};
    QTest::addRow("subquery in select list")
        << "SELECT (SELECT max(k) FROM a), k FROM b"
        << "SELECT (SELECT max(k) FROM <a>), k FROM <b>" << QStringList{"a", "b"};
    QTest::addRow("insert") << R"(INSERT OR REPLACE INTO t (plant) VALUES ("Rose"))"
                            << R"(INSERT OR REPLACE INTO <t> (plant) VALUES ('Rose'))"
                            << QStringList{"t"};
    // The conflict words stand between UPDATE and the table, and must not be taken for its name.
    QTest::addRow("update") << R"(UPDATE OR IGNORE t SET c = "x" WHERE k = 1)"
                            << R"(UPDATE OR IGNORE <t> SET c = 'x' WHERE k = 1)"
                            << QStringList{"t"};
    QTest::addRow("delete") << "DELETE FROM t"
                            << "DELETE FROM <t>" << QStringList{"t"};
    // This UPDATE is followed directly by SET. Reading it like the statement would take SET for a
    // table or report a missing name.
    QTest::addRow("upsert DO UPDATE is no table")
        << "INSERT INTO t VALUES (1) ON CONFLICT DO UPDATE SET c = 1"
        << "INSERT INTO <t> VALUES (1) ON CONFLICT DO UPDATE SET c = 1" << QStringList{"t"};
    QTest::addRow("IS DISTINCT FROM compares values")
        << "SELECT * FROM t WHERE a IS NOT DISTINCT FROM b"
        << "SELECT * FROM <t> WHERE a IS NOT DISTINCT FROM b" << QStringList{"t"};
    // x and y are defined by the WITH clause and stay bare, also where y's own query reads from x.
    // Only a and b are real tables.
    QTest::addRow("common table expressions")
        << "WITH x(k) AS (SELECT k FROM a), y AS (SELECT * FROM x) SELECT * FROM y, b"
        << "WITH x(k) AS (SELECT k FROM <a>), y AS (SELECT * FROM x) SELECT * FROM y, <b>"
        << QStringList{"a", "b"};
    // A parenthesis after the name marks a function call, which must not reach the resolver.
    QTest::addRow("table-valued function") << "SELECT * FROM json_each('[1]')"
                                           << "SELECT * FROM json_each('[1]')" << QStringList{};

    // What passes through unchanged.
    QTest::addRow("single-quoted literals")
        << R"(SELECT 'say "hi"', 'FROM x' FROM t)"
        << R"(SELECT 'say "hi"', 'FROM x' FROM <t>)" << QStringList{"t"};
    // The quotes in the comments are unpaired. Read as the start of a text, the first would
    // swallow the rest of the line and what follows.
    QTest::addRow("comments hide quotes and keywords")
        << "SELECT 1 -- \"FROM x\n/* \"from y */ FROM t"
        << "SELECT 1 -- \"FROM x\n/* \"from y */ FROM <t>" << QStringList{"t"};
    // Quoted names hide keywords and quote characters: [from] opens no FROM list, and the double
    // quote between backticks starts no text.
    QTest::addRow("bracketed column named from")
        << "SELECT [from], `\"` FROM t"
        << "SELECT [from], `\"` FROM <t>" << QStringList{"t"};
    QTest::addRow("words containing keywords")
        << "SELECT fromage, intox FROM t"
        << "SELECT fromage, intox FROM <t>" << QStringList{"t"};
    QTest::addRow("no table at all") << "SELECT 1 + 2"
                                     << "SELECT 1 + 2" << QStringList{};
    QTest::addRow("empty") << ""
                           << "" << QStringList{};
}

void tst_LocalSql::translates() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(QStringList, tables);

    const auto result = translateLocalSql(input, resolve);
    QCOMPARE(result.sql, expected);
    QCOMPARE(result.tables, tables);
}

// Positions count from 1. For an unclosed quote, bracket or comment they point at its opening
// mark, for a missing name at the place where the name should begin.
void tst_LocalSql::rejects_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");

    QTest::addRow("unterminated double quote")
        << R"(SELECT * FROM t WHERE c = "Brown)"
        << R"(Unterminated text: the " at position 27 has no closing ")";
    // The two quotes at the end read as one escaped quote, which leaves the text begun at position
    // 8 open.
    QTest::addRow("quote escaped at the end")
        << R"(SELECT "a"")"
        << R"(Unterminated text: the " at position 8 has no closing ")";
    // The line break counts as one character, and the count does not start again on the second
    // line.
    QTest::addRow("unterminated single quote on second line")
        << "SELECT *\nFROM t WHERE c = 'x"
        << "Unterminated text: the ' at position 27 has no closing '";
    QTest::addRow("unterminated bracket")
        << "SELECT [a FROM t"
        << "Unterminated name: the [ at position 8 has no closing ]";
    QTest::addRow("unterminated comment")
        << "SELECT 1 /* x"
        << "Unterminated comment: the /* at position 10 has no closing */";
    // The statement is 15 characters long, so position 16 is just past its end.
    QTest::addRow("FROM at the end") << "SELECT * FROM  "
                                     << "Table name missing after FROM at position 16";
    QTest::addRow("FROM before WHERE") << "SELECT * FROM\nWHERE a = 1"
                                       << "Table name missing after FROM at position 15";
    // The message names FROM although a comma comes last, because the comma continues the FROM
    // list.
    QTest::addRow("FROM list ending in a comma") << "SELECT * FROM a,"
                                                 << "Table name missing after FROM at position 17";
    QTest::addRow("INTO without a name") << "INSERT INTO (a) VALUES (1)"
                                         << "Table name missing after INTO at position 13";
    // The emoji is one character but two UTF-16 units, so counting QString units would give 17
    // instead of 16.
    QTest::addRow("position counts characters, not UTF-16 units")
        << QString::fromUtf8("SELECT '\xF0\x9F\x90\x9D' FROM")
        << "Table name missing after FROM at position 16";
}

// The whole message is compared, so a change of wording or of position in the translator has to be
// made in these rows too.
void tst_LocalSql::rejects() {
    QFETCH(QString, input);
    QFETCH(QString, message);

    try {
        translateLocalSql(input, resolve);
        QFAIL("no error raised");
    } catch (const EngineError &error) {
        QCOMPARE(error.message(), message);
    }
}

void tst_LocalSql::resolverErrorsReachTheCaller() {
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void, which does not fit a resolver returning a QString.
    auto refuse = [](const QString &name) -> QString {
        throw EngineError(QStringLiteral("Table not found: %1").arg(name));
    };
    // An error raised inside the resolver must come out of translateLocalSql as an EngineError, so
    // the caller learns which table was not found.
    QVERIFY_THROWS_EXCEPTION(EngineError, translateLocalSql("SELECT * FROM Missing", refuse));
}

QTEST_GUILESS_MAIN(tst_LocalSql)
#include "tst_localsql.moc"
