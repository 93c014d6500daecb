/*
 * Reads the server's catalogue and writes the differences it finds as sentences into one list.
 * checkServerLayout() walks the layout's tables and checks the columns and primary key of those
 * that exist; after that come the indexes, the search objects and the stored layout version. The
 * check functions share only the connection and the list they append to, and a mismatch does not
 * stop them, so one run can report several. They send nothing but SELECT statements, so checking
 * leaves the database as it was.
 */
#include "serverlayoutcheck.h"

#include "data/pollenschema.h"
#include "engine/server/pgconnection.h"
#include "serverschema.h"
#include "servertypes.h"

namespace florasta::server {

using engine::SqlValue;
using engine::pg::PgConnection;
using engine::pg::PgResult;

namespace {

// One column as the server should describe it. The type is compared letter for letter with what
// format_type prints, length included.
struct ExpectedColumn {
    QString name;
    QString type;
};

// What each table of the layout holds, in order, as the server describes it (format_type).
QList<ExpectedColumn> expectedColumns(const QString &table) {
    // These must be the spellings format_type uses: "double precision", for example, and not its
    // alias float8.
    const QString bigint = QStringLiteral("bigint");
    const QString text = QStringLiteral("text");
    const QString bytea = QStringLiteral("bytea");
    const QString real = QStringLiteral("double precision");
    if (table == QLatin1String(data::PollenTableName)) {
        QList<ExpectedColumn> columns;
        for (const data::PollenColumn &column : data::pollenColumns())
            columns.append({QLatin1String(column.name), serverTypeName(column)});
        // The row version comes after the plant columns. checkColumns() compares positions, so the
        // order of these appends counts.
        columns.append({QLatin1String(RowVersionColumn), bigint});
        return columns;
    }
    if (table == u"Thumbnails")
        return {{QStringLiteral("record"), bigint},
                {QStringLiteral("field"), text},
                {QStringLiteral("jpeg"), bytea},
                {QStringLiteral("fingerprint"), bytea}};
    if (table == u"Measurements")
        return {{QStringLiteral("id"), bigint},       {QStringLiteral("record"), bigint},
                {QStringLiteral("page"), text},       {QStringLiteral("objective"), text},
                {QStringLiteral("scale"), real},      {QStringLiteral("polar"), real},
                {QStringLiteral("equatorial"), real}, {QStringLiteral("taken"), text}};
    if (table == u"Samples")
        return {{QStringLiteral("id"), bigint},     {QStringLiteral("name"), text},
                {QStringLiteral("taken"), text},    {QStringLiteral("apiary"), text},
                {QStringLiteral("place"), text},    {QStringLiteral("notes"), text},
                {QStringLiteral("objective"), text}};
    if (table == u"SampleCounts")
        return {{QStringLiteral("sample"), bigint}, {QStringLiteral("record"), bigint},
                {QStringLiteral("label"), text},    {QStringLiteral("name"), text},
                {QStringLiteral("grains"), bigint}, {QStringLiteral("position"), bigint}};
    // Any other name is taken for a table of keys and values. A table added to serverTables()
    // needs its own branch above unless it has just these two columns.
    return {{QStringLiteral("key"), text}, {QStringLiteral("value"), text}};
}

SqlValue textValue(const QString &text) {
    return SqlValue::fromText(text.toUtf8());
}

// to_regclass gives null for an unknown name, where a cast to regclass would raise an error. It
// folds unquoted letters to lower case, so Samples has to be passed quoted or the server would
// look for samples.
bool tableExists(PgConnection &db, const QString &table) {
    return db.exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {textValue(quoted(table))})
               .integer(0, 0) != 0;
}

// Reports missing and mistyped columns first, then unexpected ones, then misplaced ones, and last
// two rules of the plant table alone. The table must exist: for a missing one the query returns no
// rows, and each expected column would be reported.
void checkColumns(PgConnection &db, const QString &table, QStringList &out) {
    // attnum > 0 leaves out the system columns, and attisdropped those that stay in pg_attribute
    // after being dropped. Positions are counted in rows of this result, so a dropped column
    // leaves no gap.
    const PgResult actual = db.exec(
        QStringLiteral("SELECT attname, format_type(atttypid, atttypmod), attnotnull, attidentity "
                       "FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0 AND "
                       "NOT attisdropped ORDER BY attnum"),
        {textValue(quoted(table))});
    const QList<ExpectedColumn> expected = expectedColumns(table);
    const auto find = [&](const QString &name) {
        for (int row = 0; row < actual.rowCount(); ++row)
            if (actual.text(row, 0) == name)
                return row;
        return -1;
    };
    // Stays true only if the counts agree and each expected column is found, which together mean
    // that both sides hold the same names.
    bool sameSet = actual.rowCount() == expected.size();
    for (const ExpectedColumn &column : expected) {
        const int row = find(column.name);
        if (row < 0) {
            out << QStringLiteral("column \"%1\" of \"%2\" is missing").arg(column.name, table);
            sameSet = false;
            continue;
        }
        if (actual.text(row, 1) != column.type)
            out << QStringLiteral("column \"%1\" of \"%2\" has type %3 where %4 is expected")
                       .arg(column.name, table, actual.text(row, 1), column.type);
    }
    for (int row = 0; row < actual.rowCount(); ++row) {
        const QString name = actual.text(row, 0);
        const bool known = std::any_of(expected.cbegin(), expected.cend(),
                                       [&](const ExpectedColumn &c) { return c.name == name; });
        if (!known)
            out << QStringLiteral("unexpected column \"%1\" of \"%2\"").arg(name, table);
    }
    // Order is compared only between equal sets. That keeps expected[row] in range and stops one
    // missing column from marking all those after it as misplaced. With id, name, taken expected
    // and id, taken, name found, it reports taken at position 2 and name at position 3.
    if (sameSet) {
        for (int row = 0; row < actual.rowCount(); ++row) {
            if (actual.text(row, 0) != expected[row].name)
                out << QStringLiteral("column \"%1\" of \"%2\" is at position %3 where \"%4\" "
                                      "is expected")
                           .arg(actual.text(row, 0), table)
                           .arg(row + 1)
                           .arg(expected[row].name);
        }
    }
    if (table == QLatin1String(data::PollenTableName)) {
        const int record = find(QLatin1String(data::RecordNumberColumn));
        // attidentity is empty for a column that is not an identity column. A missing column was
        // reported above and is passed over here.
        if (record >= 0 && actual.text(record, 3).isEmpty())
            out << QStringLiteral("column \"%1\" does not number new records itself")
                       .arg(QLatin1String(data::RecordNumberColumn));
        const int version = find(QLatin1String(RowVersionColumn));
        // An attnotnull of 0 means that the server accepts null in this column.
        if (version >= 0 && actual.integer(version, 2) == 0)
            out << QStringLiteral("column \"%1\" may be empty")
                       .arg(QLatin1String(RowVersionColumn));
    }
}

// Asks only whether the table has a primary key; which columns form it is not compared.
void checkPrimaryKey(PgConnection &db, const QString &table, QStringList &out) {
    const PgResult key =
        db.exec(QStringLiteral("SELECT count(*) FROM pg_index WHERE indrelid = to_regclass($1) AND "
                               "indisprimary"),
                {textValue(quoted(table))});
    if (key.integer(0, 0) == 0)
        out << QStringLiteral("table \"%1\" has no primary key").arg(table);
}

struct IndexRow {
    QString column;
    QString collation;
    bool unique = false;
    bool partial = false;
    int keys = 0;
};

// Looks for the indexes the layout names and passes over others in the schema. Primary keys are
// left out because checkPrimaryKey() deals with them. The left joins keep an index whose first key
// has no column or no collation, which an inner join would drop.
void checkIndexes(PgConnection &db, QStringList &out) {
    // Each index's first key column and its collation; an expression has column 0 and no name.
    const PgResult actual = db.exec(QStringLiteral(
        "SELECT c.relname, t.relname, a.attname, coll.collname, i.indisunique, "
        "i.indpred IS NOT NULL, i.indnkeyatts FROM pg_index i "
        "JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_class t ON t.oid = i.indrelid "
        "JOIN pg_namespace n ON n.oid = t.relnamespace "
        "LEFT JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] "
        "LEFT JOIN pg_collation coll ON coll.oid = i.indcollation[0] "
        "WHERE n.nspname = current_schema() AND NOT i.indisprimary"));
    // Index names are unique within a schema and the query stays in one schema, so the first match
    // is the only one.
    const auto find = [&](const QString &name) {
        for (int row = 0; row < actual.rowCount(); ++row)
            if (actual.text(row, 0) == name)
                return row;
        return -1;
    };
    // A missing index, or one of that name on another table, gives one sentence and ends the
    // check. The tests after that are independent, and each may add its own. An empty collation
    // skips the collation test.
    const auto expect = [&](const QString &name, const QString &table, const QString &column,
                            const QString &collation) {
        const int row = find(name);
        if (row < 0 || actual.text(row, 1) != table) {
            out << QStringLiteral("index \"%1\" on \"%2\" is missing").arg(name, table);
            return;
        }
        // indnkeyatts counts the key columns without those added by INCLUDE, so an index on the
        // right column with a second key column is reported here.
        if (actual.text(row, 2) != column || actual.integer(row, 6) != 1)
            out << QStringLiteral("index \"%1\" is not on column \"%2\" alone").arg(name, column);
        if (!collation.isEmpty() && actual.text(row, 3) != collation)
            out << QStringLiteral("index \"%1\" has collation \"%2\" where \"%3\" is expected")
                       .arg(name, actual.text(row, 3), collation);
        if (actual.integer(row, 4) != 0)
            out << QStringLiteral("index \"%1\" is unique, so two plants could not share a name")
                       .arg(name);
        if (actual.integer(row, 5) != 0)
            out << QStringLiteral("index \"%1\" covers only part of the table").arg(name);
    };
    const QString pollen = QLatin1String(data::PollenTableName);
    // Collation C orders text by byte value, whatever the locale of the database.
    for (const data::PollenIndex &index : data::pollenIndexes())
        expect(QLatin1String(index.name), pollen, QLatin1String(index.column), QStringLiteral("C"));
    // The record column is a bigint, which has no collation, so none is asked for.
    expect(QStringLiteral("MeasurementsByRecord"), QStringLiteral("Measurements"),
           QStringLiteral("record"), QString());
}

// The table must exist, since selecting from a missing one is an error on the server. The versions
// are compared as text, so a stored "07" would not match 7.
void checkLayoutVersion(PgConnection &db, QStringList &out) {
    const PgResult layout = db.exec(
        QStringLiteral("SELECT value FROM %1 WHERE key = 'layout'").arg(quoted(AtlasInfoTable)));
    const QString want = QString::number(ServerLayoutVersion);
    if (layout.rowCount() == 0)
        out << QStringLiteral("\"%1\" does not say which layout the atlas has")
                   .arg(QLatin1String(AtlasInfoTable));
    else if (layout.text(0, 0) != want)
        out << QStringLiteral("the atlas has layout %1 where %2 is expected")
                   .arg(layout.text(0, 0), want);
}

} // namespace

QStringList checkServerLayout(PgConnection &connection) {
    QStringList problems;
    for (const QString &table : serverTables()) {
        // A missing table gives one sentence; without the continue, its columns and its key would
        // be listed as well.
        if (!tableExists(connection, table)) {
            problems << QStringLiteral("table \"%1\" is missing").arg(table);
            continue;
        }
        checkColumns(connection, table, problems);
        checkPrimaryKey(connection, table, problems);
    }
    // Runs once for the whole schema, outside the loop, so the indexes of a missing table are
    // reported as missing too.
    checkIndexes(connection, problems);
    problems << checkSearchObjects(connection);
    // Tested again because the loop above carries on when a table is missing.
    if (tableExists(connection, QLatin1String(AtlasInfoTable)))
        checkLayoutVersion(connection, problems);
    return problems;
}

} // namespace florasta::server
