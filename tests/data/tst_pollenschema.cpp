/*
 * Tests checkPollenSchema by building small databases in memory and comparing the list of
 * differences it returns with the expected sentences. A data row holds the statements that build
 * its database, in most rows our own DDL with one piece of text swapped by ddlWith, and the exact
 * messages this must cause. The comparison covers wording, number and order, so a reworded message
 * or another order of reporting fails here. A separate test reads the column names and declared
 * types back from SQLite and holds them against a written-out list, which catches a change to the
 * DDL itself.
 */
#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/statement.h"

#include <QTest>

using namespace florasta::data;
using florasta::engine::Connection;
using florasta::engine::Statement;

namespace {

// An in-memory database holding what `statements` build.
class MemoryDb {
public:
    // Runs the statements in list order on one connection, so a later one can build on or undo an
    // earlier one, as the row that drops and recreates an index does.
    explicit MemoryDb(const QStringList &statements)
        : m_db(Connection::openMemory(QStringLiteral("memory"))) {
        for (const QString &sql : statements)
            m_db->exec(sql);
    }
    // The reference stays valid only as long as this object, which owns the connection.
    Connection &connection() const { return *m_db; }

private:
    std::unique_ptr<Connection> m_db;
};

// Our DDL with one text replacement, followed by `extra` statements.
QStringList ddlWith(const QString &from, const QString &to, const QStringList &extra = {}) {
    QStringList ddl = pollenTableDdl();
    // An empty `from` asks for no replacement and so counts as done from the start.
    bool replaced = from.isEmpty();
    for (QString &statement : ddl) {
        if (!from.isEmpty() && statement.contains(from)) {
            // Replaces every occurrence in every statement that has it, so `from` must be long
            // enough to hit just the intended place: "Floratab(plant)" rather than "plant".
            statement.replace(from, to);
            replaced = true;
        }
    }
    // Without this stop, a `from` that no longer matches the DDL would leave the schema unaltered
    // and its row would test something else than its name says.
    if (!replaced)
        qFatal("fixture: \"%s\" is not in the DDL", qPrintable(from));
    return ddl + extra;
}

} // namespace

class tst_PollenSchema : public QObject {
    Q_OBJECT

private slots:
    void columnsAsDeclared();
    void check_data();
    void check();
};

void tst_PollenSchema::columnsAsDeclared() {
    // The engine derives field kinds and sizes from these declared types.
    MemoryDb db(pollenTableDdl());
    // SQLite lists the columns in table order, one row for each, so the comparison below checks
    // their positions as well as their names and types.
    Statement info(db.connection(),
                   QStringLiteral("SELECT name, type FROM pragma_table_info('Floratab')"));
    QStringList columns;
    while (info.step()) {
        columns << QStringLiteral("%1 %2").arg(QString::fromUtf8(info.value(0).bytes),
                                               QString::fromUtf8(info.value(1).bytes));
    }
    const QStringList expected{
        "Lbr INTEGER",           "plant VARCHAR(30)",      "Botname VARCHAR(50)",
        "Finname VARCHAR(40)",   "Psize VARCHAR(60)",      "Pollenplant BOOLEAN",
        "Nectarplant BOOLEAN",   "NoPollenNectar BOOLEAN", "shape VARCHAR(60)",
        "apertures VARCHAR(60)", "type VARCHAR(60)",       "surface VARCHAR(60)",
        "exine VARCHAR(60)",     "structure VARCHAR(60)",  "Pictref VARCHAR(10)",
        "colour VARCHAR(60)",    "comments TEXT",          "PlantPic BLOB",
        "FlowerPic BLOB",        "PollenPic BLOB",         "Pollendraw BLOB",
        "Ppict VARCHAR(10)",     "FPict VARCHAR(10)",      "Dpict VARCHAR(10)",
    };
    QCOMPARE(columns, expected);
}

void tst_PollenSchema::check_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("differences");

    QTest::addRow("as created") << pollenTableDdl() << QStringList{};
    // SQLite ignores letter case in table, index and column names, so these spellings must give no
    // difference. The old index has to be dropped first, because plante and Plante are the same
    // name to SQLite and the second CREATE would fail.
    QTest::addRow("names in other letter case")
        << ddlWith("CREATE TABLE Floratab", "CREATE TABLE FLORATAB",
                   {"DROP INDEX Plante", "CREATE INDEX plante ON floratab(PLANT)"})
        << QStringList{};
    // A missing table gives this single message; its columns and indexes are not listed as missing
    // too.
    QTest::addRow("no table") << QStringList{"CREATE TABLE other (a)"}
                              << QStringList{"table \"Floratab\" is missing"};
    QTest::addRow("column of another type")
        << ddlWith("colour VARCHAR(60)", "colour TEXT")
        << QStringList{"column \"colour\" has type TEXT where VARCHAR(60) is expected"};
    QTest::addRow("column without type")
        << ddlWith("Pictref VARCHAR(10)", "Pictref")
        << QStringList{"column \"Pictref\" has type (none) where VARCHAR(10) is expected"};
    // Renaming the last column gives two differences from one edit. The unexpected column is
    // reported before the missing one.
    QTest::addRow("missing and extra column")
        << ddlWith(",\n    Dpict VARCHAR(10)", ",\n    Extra VARCHAR(10)")
        << QStringList{"unexpected column \"Extra\"", "column \"Dpict\" is missing"};
    // Positions count from 1: eight columns from Lbr to NoPollenNectar come first, so shape
    // belongs at 9 and apertures at 10. The messages follow the order found in the table, not the
    // expected one.
    QTest::addRow("columns swapped")
        << ddlWith("shape VARCHAR(60),\n    apertures VARCHAR(60)",
                   "apertures VARCHAR(60),\n    shape VARCHAR(60)")
        << QStringList{"column \"apertures\" is at position 9 where 10 is expected",
                       "column \"shape\" is at position 10 where 9 is expected"};
    // INTEGER PRIMARY KEY alone still numbers the records, but SQLite may then give the number of
    // a deleted last record to a new one.
    QTest::addRow("record number without AUTOINCREMENT")
        << ddlWith("INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER PRIMARY KEY")
        << QStringList{"column \"Lbr\" is not the auto-increment primary key"};
    // SELECT 1 leaves a statement that runs but creates nothing in the place of the index.
    QTest::addRow("index missing") << ddlWith("CREATE INDEX Latin ON Floratab(Botname)", "SELECT 1")
                                   << QStringList{"index \"Latin\" is missing"};
    QTest::addRow("index on an expression")
        << ddlWith("Floratab(plant)", "Floratab(substr(plant, 1))")
        << QStringList{"index \"Plante\" is built on an expression where column plant is expected"};
    // The first column is still the right one, so this row needs the whole column list to be
    // compared.
    QTest::addRow("index on another column")
        << ddlWith("Floratab(Finname)", "Floratab(Finname, plant)")
        << QStringList{"index \"Local\" is on (Finname, plant) where (Finname) is expected"};
    QTest::addRow("index ignoring letter case")
        << ddlWith("Floratab(Botname)", "Floratab(Botname COLLATE NOCASE)")
        << QStringList{"index \"Latin\" does not use binary collation"};
    QTest::addRow("unique index")
        << ddlWith("CREATE INDEX Plante", "CREATE UNIQUE INDEX Plante")
        << QStringList{"index \"Plante\" is unique, so two plants could not share a name"};
    QTest::addRow("partial index")
        << ddlWith("Floratab(Finname)", "Floratab(Finname) WHERE Finname IS NOT NULL")
        << QStringList{"index \"Local\" covers only part of the table"};
    QTest::addRow("extra index") << ddlWith("", "", {"CREATE INDEX Colours ON Floratab(colour)"})
                                 << QStringList{"unexpected index \"Colours\""};
}

void tst_PollenSchema::check() {
    QFETCH(QStringList, statements);
    QFETCH(QStringList, differences);

    MemoryDb db(statements);
    QCOMPARE(checkPollenSchema(db.connection()), differences);
}

QTEST_GUILESS_MAIN(tst_PollenSchema)
#include "tst_pollenschema.moc"
