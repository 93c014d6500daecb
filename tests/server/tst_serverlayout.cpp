// The server atlas layout check, on the layout as created and after the damage another program
// or a hand at the psql prompt could do.
#include "support/testserver.h"

#include "engine/server/pgconnection.h"
#include "server/serverlayoutcheck.h"

#include <QTest>

using namespace florasta;
using engine::pg::PgConnection;

// The damage rows change the schema for good, so each one asks for an atlas anew instead of
// sharing one with the other rows.
class TstServerLayout : public QObject {
    Q_OBJECT
private slots:
    void createdLayoutPasses();
    void damageIsFound_data();
    void damageIsFound();
};

// An empty list means that nothing was found. Without this test a check that complained about a
// sound layout could still pass all the damage rows.
void TstServerLayout::createdLayoutPasses() {
    const auto db = PgConnection::open(support::freshServerAtlas(QStringLiteral("layout_good")));
    QCOMPARE(server::checkServerLayout(*db), QStringList());
}

// "damage" is SQL and may hold several statements; "problem" is text that must occur somewhere in
// the report.
void TstServerLayout::damageIsFound_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("problem");
    QTest::addRow("dropped column") << "ALTER TABLE \"Floratab\" DROP COLUMN colour"
                                    << "column \"colour\" of \"Floratab\" is missing";
    QTest::addRow("column of another type")
        << "ALTER TABLE \"Floratab\" ALTER COLUMN plant TYPE text"
        << "column \"plant\" of \"Floratab\" has type text where character varying(30) is expected";
    // PostgreSQL folds an unquoted name to lower case, so botname and "Botname" are two columns.
    // The check has to compare names letter for letter.
    QTest::addRow("column name in other letters")
        << "ALTER TABLE \"Floratab\" RENAME COLUMN \"Botname\" TO botname"
        << "column \"Botname\" of \"Floratab\" is missing";
    QTest::addRow("no row version") << "ALTER TABLE \"Floratab\" DROP COLUMN \"RowVersion\""
                                    << "column \"RowVersion\" of \"Floratab\" is missing";
    QTest::addRow("row version may be empty")
        << "ALTER TABLE \"Floratab\" ALTER COLUMN \"RowVersion\" DROP NOT NULL"
        << "column \"RowVersion\" may be empty";
    QTest::addRow("record numbers not given by the server")
        << "ALTER TABLE \"Floratab\" ALTER COLUMN \"Lbr\" DROP IDENTITY"
        << "column \"Lbr\" does not number new records itself";
    QTest::addRow("extra column") << "ALTER TABLE \"Floratab\" ADD COLUMN extra int"
                                  << "unexpected column \"extra\" of \"Floratab\"";
    QTest::addRow("missing index") << "DROP INDEX \"Latin\""
                                   << "index \"Latin\" on \"Floratab\" is missing";
    // With no COLLATE clause the index takes the column's own collation, reported as "default".
    // The column is the right one, so that only the collation differs.
    QTest::addRow("index in the database's collation")
        << "DROP INDEX \"Local\"; CREATE INDEX \"Local\" ON \"Floratab\" (\"Finname\")"
        << "index \"Local\" has collation \"default\" where \"C\" is expected";
    // COLLATE "C" is kept here, which leaves the column as the only difference.
    QTest::addRow("index on another column")
        << "DROP INDEX \"Plante\"; CREATE INDEX \"Plante\" ON \"Floratab\" (colour COLLATE \"C\")"
        << "index \"Plante\" is not on column \"plant\" alone";
    // Column and collation are as expected and only uniqueness differs. The statement fails on
    // repeated plant names, so the atlas must hold none.
    QTest::addRow("unique index")
        << "DROP INDEX \"Plante\"; CREATE UNIQUE INDEX \"Plante\" ON \"Floratab\" (plant COLLATE "
           "\"C\")"
        << "index \"Plante\" is unique";
    QTest::addRow("missing measurement index")
        << "DROP INDEX \"MeasurementsByRecord\""
        << "index \"MeasurementsByRecord\" on \"Measurements\" is missing";
    QTest::addRow("missing table") << "DROP TABLE \"SampleCounts\""
                                   << "table \"SampleCounts\" is missing";
    // PostgreSQL names a primary key after its table with _pkey added, unless told otherwise.
    QTest::addRow("thumbnails without a key")
        << "ALTER TABLE \"Thumbnails\" DROP CONSTRAINT \"Thumbnails_pkey\""
        << "table \"Thumbnails\" has no primary key";
    // A plain DROP EXTENSION is refused while another object has a recorded dependency on it, so
    // this row works only as long as none has.
    QTest::addRow("no unaccent")
        << "DROP EXTENSION unaccent"
        << "the extension unaccent, which the text search needs, is missing";
    QTest::addRow("no text search index")
        << "DROP INDEX \"FloratabText\""
        << "the text search's index \"FloratabText\" on \"Floratab\" is missing";
    QTest::addRow("another layout") << "UPDATE \"AtlasInfo\" SET value = '2'"
                                    << "the atlas has layout 2 where 1 is expected";
}

// One piece of damage can bring several problems, as dropping a column also drops the indexes on
// it. The expected text is therefore searched for in the joined report, which is printed on
// failure.
void TstServerLayout::damageIsFound() {
    QFETCH(QString, damage);
    QFETCH(QString, problem);
    const auto db = PgConnection::open(support::freshServerAtlas(QStringLiteral("layout_damaged")));
    db->exec(damage);
    const QStringList problems = server::checkServerLayout(*db);
    QVERIFY2(problems.join(u'\n').contains(problem), qPrintable(problems.join(u'\n')));
}

QTEST_GUILESS_MAIN(TstServerLayout)
#include "tst_serverlayout.moc"
