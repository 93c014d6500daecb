// The local SQL as a server atlas runs it: what the query builder writes and users type, each
// with the PostgreSQL text it becomes, and what never reaches the server.
#include "engine/atlaslink.h"
#include "engine/engineerror.h"
#include "engine/serversql.h"

#include <QTest>

using florasta::engine::EngineError;
using florasta::engine::ServerCatalog;
using florasta::engine::translateToServerSql;

namespace {

// Feeds local SQL to translateToServerSql() and compares the PostgreSQL text letter by letter,
// without contacting a server. The catalogue built here stands in for the server's tables and
// columns: names are matched to its spelling, and a column's flag decides whether it gets a
// collation. Further tests check which statements are refused, how a place in the translated text
// leads back to the user's text, and how numbered parameters are rewritten for statements shared
// by both backends.
ServerCatalog catalog() {
    ServerCatalog catalog;
    catalog.tables = {"Floratab", "Thumbnails"};
    // Flagged true: outside Upper() and Lower() these columns are expected with COLLATE "C" behind
    // them. The list belongs to no single table, so plant is also known in a query on t.
    for (const char *name :
         {"plant", "Botname", "Finname", "Psize", "shape", "colour", "comments", "field"})
        catalog.columns.append({QString::fromLatin1(name), true});
    // Flagged false: the expected texts quote Lbr and record but give them no collation.
    for (const char *name : {"Lbr", "Pollenplant", "record", "RowVersion"})
        catalog.columns.append({QString::fromLatin1(name), false});
    return catalog;
}

// What Upper(x) becomes.
QString upper(const QString &argument) {
    // The ICU collation makes upper() fold letters such as æ, and the outer "C" makes the result
    // compare by bytes, as SQLite does. The argument's parentheses let the cast cover all of it,
    // even another upper() call. A column inside the call carries no collation of its own.
    return QStringLiteral("upper((%1)::text COLLATE \"und-x-icu\") COLLATE \"C\"").arg(argument);
}

// Begins with its own blank, so it is joined directly to a column name.
const QString C = QStringLiteral(" COLLATE \"C\"");

} // namespace

// QTest runs each slot once for every row that the slot of the same name ending in _data has
// added.
class tst_ServerSql : public QObject {
    Q_OBJECT

private slots:
    void translates_data();
    void translates();
    void refuses_data();
    void refuses();
    void positionsMapBack_data();
    void positionsMapBack();
    // Statements written once for both backends: ?N becomes $N where it is a parameter.
    void serverParameters_data();
    void serverParameters();
};

// Blanks and line breaks are compared too, so each expected text also fixes where the additions
// go.
void tst_ServerSql::translates_data() {
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("server");

    // The statements the query builder composes.
    QTest::addRow("new statement") << "SELECT * \nFROM Floratab"
                                   << "SELECT * \nFROM \"Floratab\"";
    // The double-quoted text becomes a single-quoted literal. ESCAPE '' follows the whole pattern,
    // because PostgreSQL would otherwise take a backslash as the escape character.
    QTest::addRow("typed value")
        << "SELECT * \nFROM Floratab\nWHERE Upper(colour) LIKE Upper(\"%brown%\")"
        << "SELECT * \nFROM \"Floratab\"\nWHERE " + upper("\"colour\"") + " LIKE " +
               upper("'%brown%'") + " ESCAPE ''";
    // psize comes out as "Psize", the catalogue's spelling, since a quoted name has to match
    // exactly on the server. The first ESCAPE '' stands before the line break that leads to AND.
    QTest::addRow("list item, characteristic in lower case")
        << "SELECT * \nFROM Floratab\nWHERE Upper(plant) LIKE Upper(\"%a%\")\n"
           "AND Upper(psize) LIKE Upper(\"Medium\")"
        << "SELECT * \nFROM \"Floratab\"\nWHERE " + upper("\"plant\"") + " LIKE " + upper("'%a%'") +
               " ESCAPE ''\nAND " + upper("\"Psize\"") + " LIKE " + upper("'Medium'") +
               " ESCAPE ''";
    // The blank between the two closing parentheses is kept, hence the added " " in the expected
    // argument.
    QTest::addRow("size combo folds twice")
        << "SELECT * FROM t WHERE Upper(Upper(psize) ) LIKE Upper(\"MEDIUM\")"
        << "SELECT * FROM \"t\" WHERE " + upper(upper("\"Psize\"") + " ") + " LIKE " +
               upper("'MEDIUM'") + " ESCAPE ''";
    // Without Upper() the column gets the collation itself, and the literal is left without one.
    QTest::addRow("comments compared as stored")
        << "SELECT * FROM Floratab WHERE comments LIKE \"%honey%\""
        << "SELECT * FROM \"Floratab\" WHERE \"comments\"" + C + " LIKE '%honey%' ESCAPE ''";
    // ORDER ends the pattern, so ESCAPE '' must come before the line break and not after Botname.
    QTest::addRow("ORDER BY line after the conditions")
        << "SELECT * \nFROM Floratab\nWHERE Upper(plant) LIKE Upper(\"%rosa%\")\nORDER BY Botname"
        << "SELECT * \nFROM \"Floratab\"\nWHERE " + upper("\"plant\"") + " LIKE " +
               upper("'%rosa%'") + " ESCAPE ''\nORDER BY \"Botname\"" + C;
    QTest::addRow("Danish letters")
        << "SELECT * FROM Floratab WHERE Finname = \"Ærenpris\""
        << "SELECT * FROM \"Floratab\" WHERE \"Finname\"" + C + " = 'Ærenpris'";

    // Tables and columns as users write them.
    QTest::addRow("file name") << "SELECT * FROM floratab.DB"
                               << "SELECT * FROM \"Floratab\"";
    // After FROM a double-quoted word is a table name, while in a comparison it is a text; compare
    // the row on text equal to a column name below.
    QTest::addRow("quoted file name") << "select * from \"Floratab.db\""
                                      << "select * from \"Floratab\"";
    QTest::addRow("name in capitals") << "SELECT LBR FROM FLORATAB"
                                      << "SELECT \"Lbr\" FROM \"Floratab\"";
    QTest::addRow("text equal to a column name")
        << "SELECT * FROM Floratab WHERE plant = \"plant\""
        << "SELECT * FROM \"Floratab\" WHERE \"plant\"" + C + " = 'plant'";
    QTest::addRow("order of texts as SQLite's")
        << "SELECT * FROM Floratab WHERE plant < \"M\""
        << "SELECT * FROM \"Floratab\" WHERE \"plant\"" + C + " < 'M'";
    QTest::addRow("bracketed column") << "SELECT [Botname] FROM Floratab"
                                      << "SELECT \"Botname\"" + C + " FROM \"Floratab\"";
    // Aliases stay unquoted in both places, so the server folds them alike. The collation goes
    // behind the whole qualified name, not between qualifier and column.
    QTest::addRow("alias and qualified columns")
        << "SELECT f.plant, th.field FROM Floratab AS f JOIN Thumbnails th ON th.record = f.Lbr"
        << "SELECT f.\"plant\"" + C + ", th.\"field\"" + C +
               " FROM \"Floratab\" AS f JOIN \"Thumbnails\" th ON th.\"record\" = f.\"Lbr\"";
    // A real table name has to be quoted as a qualifier as well, or the server would look for
    // floratab.
    QTest::addRow("table name as qualifier")
        << "SELECT Floratab.plant FROM Floratab"
        << "SELECT \"Floratab\".\"plant\"" + C + " FROM \"Floratab\"";
    // The name after AS is a label, though it equals a column; a collation there would be a syntax
    // error.
    QTest::addRow("result named like a column") << "SELECT count(*) AS plant FROM Floratab"
                                                << "SELECT count(*) AS plant FROM \"Floratab\"";
    // USING accepts bare column names alone, so plant is quoted there but gets its collation in
    // the WHERE. The empty double-quoted text becomes ''.
    QTest::addRow("USING names take no collation")
        << "SELECT * FROM Floratab a JOIN Floratab b USING (plant) WHERE a.plant > \"\""
        << "SELECT * FROM \"Floratab\" a JOIN \"Floratab\" b USING (\"plant\") WHERE a.\"plant\"" +
               C + " > ''";
    QTest::addRow("subquery") << "SELECT * FROM Floratab WHERE Lbr IN (SELECT record FROM "
                                 "Thumbnails)"
                              << "SELECT * FROM \"Floratab\" WHERE \"Lbr\" IN (SELECT \"record\" "
                                 "FROM \"Thumbnails\")";
    // strpos() takes text and part in the same order as instr(), so a new name is enough and the
    // arguments stay in place.
    QTest::addRow("SQLite's functions")
        << "SELECT ifnull(plant, \"\"), instr(plant, \"a\") FROM t"
        << "SELECT coalesce(\"plant\"" + C + ", ''), strpos(\"plant\"" + C + ", 'a') FROM \"t\"";
    QTest::addRow("Lower folds too")
        << "SELECT Lower(plant) FROM Floratab"
        << "SELECT lower((\"plant\")::text COLLATE \"und-x-icu\") COLLATE \"C\" FROM \"Floratab\"";
    // The semicolon turns into a blank instead of vanishing, and the line break after it stays.
    QTest::addRow("closing semicolon") << "SELECT * FROM Floratab;\n"
                                       << "SELECT * FROM \"Floratab\" \n";

    // LIKE keeps SQLite's rule: no escape character unless one is named.
    QTest::addRow("backslash is no escape")
        << "SELECT * FROM t WHERE plant LIKE \"a\\%\""
        << "SELECT * FROM \"t\" WHERE \"plant\"" + C + " LIKE 'a\\%' ESCAPE ''";
    // The user's own escape character is kept, and no second ESCAPE is added.
    QTest::addRow("ESCAPE named") << "SELECT * FROM t WHERE plant LIKE \"a!%\" ESCAPE \"!\""
                                  << "SELECT * FROM \"t\" WHERE \"plant\"" + C +
                                         " LIKE 'a!%' ESCAPE '!'";
    // The closing parenthesis ends the first pattern, but || continues the second one, so its
    // ESCAPE '' waits until after '%'.
    QTest::addRow("NOT LIKE in parentheses, then AND")
        << "SELECT * FROM t WHERE (plant NOT LIKE \"a%\") AND colour LIKE \"b\" || \"%\""
        << "SELECT * FROM \"t\" WHERE (\"plant\"" + C + " NOT LIKE 'a%' ESCAPE '') AND \"colour\"" +
               C + " LIKE 'b' || '%' ESCAPE ''";
    // The parentheses of the call belong to the pattern; the comma behind them is what ends it.
    QTest::addRow("pattern with a call, then a comma")
        << "SELECT plant LIKE Upper(\"x\"), 1 FROM t"
        << "SELECT \"plant\"" + C + " LIKE " + upper("'x'") + " ESCAPE '', 1 FROM \"t\"";
    QTest::addRow("LIKE in a CASE")
        << "SELECT CASE WHEN plant LIKE \"a%\" THEN 1 END FROM t"
        << "SELECT CASE WHEN \"plant\"" + C + " LIKE 'a%' ESCAPE '' THEN 1 END FROM \"t\"";

    // Whatever a value holds stays inside its literal.
    QTest::addRow("single quote in a value")
        << "SELECT * FROM Floratab WHERE Upper(plant) LIKE Upper(\"%O'Neil%\")"
        << "SELECT * FROM \"Floratab\" WHERE " + upper("\"plant\"") + " LIKE " +
               upper("'%O''Neil%'") + " ESCAPE ''";
    // The doubled quote stands for one quote inside the value, so OR 1=1 and the dashes are text
    // and not a condition with a comment.
    QTest::addRow("doubled double quote and an OR")
        << "SELECT * FROM t WHERE plant = \"x\"\" OR 1=1 --\""
        << "SELECT * FROM \"t\" WHERE \"plant\"" + C + " = 'x\" OR 1=1 --'";
    // The single quote is doubled on the way out, as it would otherwise close the literal and set
    // the DELETE free.
    QTest::addRow("semicolon in a value")
        << "SELECT * FROM t WHERE plant = \"a'; DELETE FROM Floratab; --\""
        << "SELECT * FROM \"t\" WHERE \"plant\"" + C + " = 'a''; DELETE FROM Floratab; --'";
    QTest::addRow("comment signs in a value")
        << "SELECT * FROM t WHERE plant = \"/* x */\""
        << "SELECT * FROM \"t\" WHERE \"plant\"" + C + " = '/* x */'";
    // A backslash means nothing in a local text, so the quote after it does close the value. If it
    // were taken as an escape, the text would run on to the quote before b.
    QTest::addRow("backslash before the closing quote")
        << "SELECT * FROM t WHERE plant = \"a\\\" OR plant = \"b\""
        << "SELECT * FROM \"t\" WHERE \"plant\"" + C + " = 'a\\' OR \"plant\"" + C + " = 'b'";
    // PostgreSQL reads E'...' and U&'...' written without a gap as special strings in which
    // backslashes count. The blank put before the literal keeps it an ordinary one.
    QTest::addRow("prefix letter does not make an escape string")
        << "SELECT * FROM t WHERE plant = E\"\\'\" OR plant = U&\"x\""
        << "SELECT * FROM \"t\" WHERE \"plant\"" + C + " = E '\\''' OR \"plant\"" + C + " = U& 'x'";
    // On the server $1 would be a parameter and $$ would open a quoted text, so both are put in
    // double quotes as names.
    QTest::addRow("dollar signs are names") << "SELECT $1, $$ FROM t"
                                            << "SELECT \"$1\", \"$$\" FROM \"t\"";
    QTest::addRow("comments become blanks")
        << "SELECT * FROM t /* /* */ WHERE plant = \"x\" -- */\n"
        << "SELECT * FROM \"t\"" + QString(10, u' ') + "WHERE \"plant\"" + C + " = 'x'" +
               QString(6, u' ') + "\n";
}

void tst_ServerSql::translates() {
    QFETCH(QString, local);
    QFETCH(QString, server);
    // Adds t, which the shorter statements use; a table that is not in the catalogue would be
    // refused.
    ServerCatalog tables = catalog();
    tables.tables << QStringLiteral("t");
    QCOMPARE(translateToServerSql(local, tables).sql, server);
}

void tst_ServerSql::refuses_data() {
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("message");

    QTest::addRow("empty") << " "
                           << "The query has no statement";
    // A comment counts as blank, so the SELECT in it does not make a statement.
    QTest::addRow("only a comment") << "-- SELECT"
                                    << "The query has no statement";
    QTest::addRow("missing table") << "SELECT * FROM Nope.db"
                                   << "Table not found: Nope.db";
    // Positions count from 1: "SELECT * FROM Floratab WHERE plant = " has 37 characters, so the
    // quote is number 38.
    QTest::addRow("unterminated text") << "SELECT * FROM Floratab WHERE plant = \"x"
                                       << "Unterminated text: the \" at position 38";
    // A semicolon at the very end is accepted in translates_data(); it is the text behind it that
    // makes this an error.
    QTest::addRow("two statements") << "SELECT * FROM Floratab; DELETE FROM Floratab"
                                    << "The query holds more than one statement";
    // For statements that would give the user nothing to show, whether they write, like DELETE, or
    // change a setting, like SET.
    const QString noRows = QStringLiteral("The query's statement returns no rows");
    QTest::addRow("DELETE") << "DELETE FROM Floratab" << noRows;
    QTest::addRow("setting") << "SET default_transaction_read_only = off" << noRows;
    QTest::addRow("PRAGMA") << "PRAGMA user_version = 7" << noRows;
    const QString writes =
        QStringLiteral("The statement would change data; a search can only read");
    // RETURNING gives rows, so the refusal has to rest on the writing and carries the other
    // message.
    QTest::addRow("DELETE RETURNING") << "DELETE FROM Floratab RETURNING plant" << writes;
    QTest::addRow("UPDATE RETURNING in a WITH")
        << "with c as (select 1) update floratab set plant = null returning *" << writes;
    // The outer statement is a SELECT; the DELETE sits inside the WITH, so the check has to look
    // further than the main verb.
    QTest::addRow("data-changing WITH")
        << "WITH d AS (DELETE FROM Floratab RETURNING *) SELECT * FROM d" << writes;
    QTest::addRow("INSERT SELECT RETURNING")
        << "INSERT INTO Floratab (plant) SELECT plant FROM Floratab RETURNING plant" << writes;
    // INTO would create a table, although the statement begins like any search.
    QTest::addRow("SELECT INTO a new table") << "SELECT * INTO copy FROM Floratab" << writes;
    // Locking rows counts as writing here, in the weaker KEY SHARE form below as well.
    QTest::addRow("row locks") << "SELECT * FROM Floratab FOR UPDATE" << writes;
    QTest::addRow("shared row locks") << "SELECT * FROM Floratab FOR KEY SHARE" << writes;
}

void tst_ServerSql::refuses() {
    QFETCH(QString, local);
    QFETCH(QString, message);
    try {
        // The message is compared by content, so the error may carry more text around it.
        translateToServerSql(local, catalog());
        QFAIL("no error raised");
    } catch (const EngineError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

void tst_ServerSql::positionsMapBack_data() {
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("word"); // found once in both texts

    // floratab.db has 11 characters and "Floratab" with its quotes 10, so colr stands at offset 31
    // on the server and must lead back to 32.
    QTest::addRow("after a table") << "SELECT * FROM floratab.db WHERE colr = 1"
                                   << "colr";
    // Here the translated text is the longer one: both Upper() calls grow and the single quote is
    // doubled, all ahead of the word.
    QTest::addRow("after literals that grew") << "SELECT * FROM Floratab\nWHERE Upper(plant) LIKE "
                                                 "Upper(\"%it's%\")\nAND colr = \"a\"\"b\""
                                              << "colr";
    // bad_word is in no catalogue and passes through unchanged, as a function the server would
    // complain about. ESCAPE '' is added before it.
    QTest::addRow("after a comment and LIKE")
        << "SELECT * /* c */ FROM t WHERE plant LIKE \"a\" AND\n  bad_word(1)"
        << "bad_word";
}

void tst_ServerSql::positionsMapBack() {
    QFETCH(QString, local);
    QFETCH(QString, word);
    ServerCatalog tables = catalog();
    tables.tables << QStringLiteral("t");
    const auto translation = translateToServerSql(local, tables);
    const qsizetype at = translation.sql.indexOf(word);
    // Without the word in the translated text there would be no offset to map.
    QVERIFY(at >= 0);
    QCOMPARE(translation.statementOffset(at), local.indexOf(word));
    // Also checks a place inside the word: copied text must map character by character, not just
    // at its start.
    QCOMPARE(translation.statementOffset(at + 2), local.indexOf(word) + 2);
}

void tst_ServerSql::serverParameters_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("server");
    // All digits belong to the number: ?12 becomes $12 and not $1 followed by a 2.
    QTest::addRow("parameters") << "a = ?1 AND b = ?12"
                                << "a = $1 AND b = $12";
    // A mark inside quotes is text and stays, while the one behind the closing quote is replaced.
    QTest::addRow("in a literal") << "a = '?1' || ?2"
                                  << "a = '?1' || $2";
    // The doubled quote must not count as the end of the literal, or the ?1 in it would be
    // replaced.
    QTest::addRow("doubled quote") << "a = 'it''s ?1' OR ?1"
                                   << "a = 'it''s ?1' OR $1";
    QTest::addRow("in a name") << "\"odd?1\" = ?1"
                               << "\"odd?1\" = $1";
    // The comment ends with its line, so ?3 on the next line is a parameter again.
    QTest::addRow("line comment") << "?1 -- ?2\n, ?3"
                                  << "$1 -- ?2\n, $3";
    QTest::addRow("block comment") << "?1 /* ?2 */ ?3"
                                   << "$1 /* ?2 */ $3";
    // Without a digit behind it the question mark is no parameter and stays as it is.
    QTest::addRow("lone mark") << "a ? b"
                               << "a ? b";
}

void tst_ServerSql::serverParameters() {
    QFETCH(QString, written);
    QFETCH(QString, server);
    QCOMPARE(florasta::engine::serverParameters(written), server);
}

QTEST_GUILESS_MAIN(tst_ServerSql)
#include "tst_serversql.moc"
