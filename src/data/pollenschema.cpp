#include "pollenschema.h"

#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/statement.h"
#include "platform/error.h"

#include <functional>

namespace florasta::data {
namespace {

// Array order is part of the schema: it sets the order in CREATE TABLE, and checkColumns compares
// positions against it. Inserting an entry in the middle makes existing tables with the old layout
// fail the check.
constexpr PollenColumn Columns[] = {
    {RecordNumberColumn, ColumnKind::AutoInc, 0},
    {"plant", ColumnKind::Text, 30},
    {"Botname", ColumnKind::Text, 50},
    {"Finname", ColumnKind::Text, 40},
    {"Psize", ColumnKind::Text, 60},
    {"Pollenplant", ColumnKind::Logical, 0},
    {"Nectarplant", ColumnKind::Logical, 0},
    {"NoPollenNectar", ColumnKind::Logical, 0},
    {"shape", ColumnKind::Text, 60},
    {"apertures", ColumnKind::Text, 60},
    {"type", ColumnKind::Text, 60},
    {"surface", ColumnKind::Text, 60},
    {"exine", ColumnKind::Text, 60},
    {"structure", ColumnKind::Text, 60},
    {"Pictref", ColumnKind::Text, 10},
    {"colour", ColumnKind::Text, 60},
    {"comments", ColumnKind::Memo, 100},
    {"PlantPic", ColumnKind::Graphic, 1},
    {"FlowerPic", ColumnKind::Graphic, 1},
    {"PollenPic", ColumnKind::Graphic, 1},
    {"Pollendraw", ColumnKind::Graphic, 1},
    {"Ppict", ColumnKind::Text, 10},
    {"FPict", ColumnKind::Text, 10},
    {"Dpict", ColumnKind::Text, 10},
};

constexpr PollenIndex Indexes[] = {
    {"Plante", "plant"},
    {"Local", "Finname"},
    {"Latin", "Botname"},
};

// SQLite treats identifiers that differ only in ASCII letter case as the same name, so a table
// made with "PLANT" still matches "plant".
bool sameName(const QString &a, const char *b) {
    return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

// Runs `sql` with one text parameter and hands each row to `row`.
void forEachRow(engine::Connection &db, const char *sql, const QString &parameter,
                const std::function<void(const engine::Statement &)> &row) {
    // The try block also covers the row callback, so an EngineError raised while reading a value
    // is converted in the same way as one from preparing or stepping.
    try {
        engine::Statement statement(db, QString::fromLatin1(sql));
        statement.bind(1, engine::SqlValue::fromText(parameter.toUtf8()));
        while (statement.step())
            row(statement);
    } catch (const engine::EngineError &error) {
        throw Error(QStringLiteral("Cannot read the table definitions: %1").arg(error.message()));
    }
}

QString textAt(const engine::Statement &statement, int column) {
    return QString::fromUtf8(statement.value(column).bytes);
}

bool flagAt(const engine::Statement &statement, int column) {
    return statement.int64(column) != 0;
}

struct ActualColumn {
    QString name;
    QString type;
    bool primaryKey = false;
};

void checkColumns(engine::Connection &db, const QString &table, const QString &tableSql,
                  QStringList &out) {
    QList<ActualColumn> actual;
    forEachRow(db, "SELECT name, type, pk FROM pragma_table_info(?1)", table,
               [&](const engine::Statement &s) {
                   // pk is the column's one-based place in the primary key and 0 outside it, so
                   // any nonzero value counts as a key column.
                   actual.append({textAt(s, 0), textAt(s, 1), flagAt(s, 2)});
               });

    // Turns false only for an unexpected or a missing column. A wrong type leaves it true, so
    // positions are still compared.
    bool sameSet = true;
    for (const ActualColumn &column : actual) {
        if (!findPollenColumn(column.name)) {
            out << QStringLiteral("unexpected column \"%1\"").arg(column.name);
            sameSet = false;
        }
    }
    for (const PollenColumn &expected : Columns) {
        const auto found = std::find_if(actual.cbegin(), actual.cend(), [&](const ActualColumn &c) {
            return sameName(c.name, expected.name);
        });
        if (found == actual.cend()) {
            out << QStringLiteral("column \"%1\" is missing").arg(QLatin1StringView(expected.name));
            sameSet = false;
            // Without a matching column, found is the end iterator, and the type and key checks
            // below would dereference it.
            continue;
        }
        const QString want = declaredType(expected);
        // Letter case and outer blanks are ignored, but the length counts: for "plant",
        // "varchar(30)" passes and "VARCHAR(40)" is reported.
        if (found->type.trimmed().compare(want, Qt::CaseInsensitive) != 0) {
            out << QStringLiteral("column \"%1\" has type %2 where %3 is expected")
                       .arg(found->name,
                            found->type.isEmpty() ? QStringLiteral("(none)") : found->type, want);
        }
        // table_info tells whether a column is in the key but not whether it is AUTOINCREMENT, so
        // that word is looked for in the stored CREATE TABLE text.
        if (expected.kind == ColumnKind::AutoInc &&
            (!found->primaryKey || !tableSql.contains(u"AUTOINCREMENT", Qt::CaseInsensitive))) {
            out << QStringLiteral("column \"%1\" is not the auto-increment primary key")
                       .arg(found->name);
        }
    }
    // Positions only mean something once the same columns are there.
    if (!sameSet)
        return;
    // Both lists now hold the same names, and SQLite allows no duplicate column names, so they
    // have equal length and i stays inside Columns.
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (!sameName(actual[i].name, Columns[i].name)) {
            // Cannot be null here, since an unknown name would have cleared sameSet. The pointer's
            // distance from the array start gives the expected position: with "plant" and
            // "Botname" swapped, "Botname" is reported at position 2 where 3 is expected.
            const PollenColumn *expected = findPollenColumn(actual[i].name);
            out << QStringLiteral("column \"%1\" is at position %2 where %3 is expected")
                       .arg(actual[i].name)
                       .arg(i + 1)
                       .arg(expected - Columns + 1);
        }
    }
}

void checkIndex(engine::Connection &db, const PollenIndex &expected, const QString &actualName,
                bool unique, bool partial, QStringList &out) {
    QStringList keys;
    bool binary = true;
    bool expression = false;
    forEachRow(db, "SELECT cid, name, coll, key FROM pragma_index_xinfo(?1)", actualName,
               [&](const engine::Statement &s) {
                   // This test has to come before the one on cid, because the appended row number
                   // has a negative cid too and would pass for an expression.
                   if (!flagAt(s, 3))
                       return; // the row number SQLite appends to every index
                   if (s.int64(0) < 0)
                       expression = true;
                   keys << textAt(s, 1);
                   if (textAt(s, 2).compare(u"BINARY", Qt::CaseInsensitive) != 0)
                       binary = false;
               });
    const QString name = QLatin1StringView(expected.name);
    // An expression has no column name, so it gets its own message instead of an empty entry in
    // the key list.
    if (expression) {
        out << QStringLiteral("index \"%1\" is built on an expression where column %2 is expected")
                   .arg(name, QLatin1StringView(expected.column));
    } else if (keys.size() != 1 || !sameName(keys.first(), expected.column)) {
        // All keys are listed in index order: "Plante" built on plant and Finname reads "is on
        // (plant, Finname) where (plant) is expected".
        out << QStringLiteral("index \"%1\" is on (%2) where (%3) is expected")
                   .arg(name, keys.join(QLatin1StringView(", ")),
                        QLatin1StringView(expected.column));
    }
    if (!binary)
        out << QStringLiteral("index \"%1\" does not use binary collation").arg(name);
    if (unique)
        out << QStringLiteral("index \"%1\" is unique, so two plants could not share a name")
                   .arg(name);
    if (partial)
        out << QStringLiteral("index \"%1\" covers only part of the table").arg(name);
}

void checkIndexes(engine::Connection &db, const QString &table, QStringList &out) {
    struct ActualIndex {
        QString name;
        bool unique;
        bool partial;
    };
    QList<ActualIndex> actual;
    forEachRow(db, "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1)", table,
               [&](const engine::Statement &s) {
                   // Origin "c" marks an index made by CREATE INDEX.
                   if (textAt(s, 2) == u"c") // not the ones SQLite makes for key constraints
                       actual.append({textAt(s, 0), flagAt(s, 1), flagAt(s, 3)});
               });
    for (const PollenIndex &expected : Indexes) {
        const auto found = std::find_if(actual.cbegin(), actual.cend(), [&](const ActualIndex &i) {
            return sameName(i.name, expected.name);
        });
        if (found == actual.cend()) {
            out << QStringLiteral("index \"%1\" is missing").arg(QLatin1StringView(expected.name));
            continue;
        }
        checkIndex(db, expected, found->name, found->unique, found->partial, out);
    }
    for (const ActualIndex &index : actual) {
        const bool known =
            std::any_of(std::cbegin(Indexes), std::cend(Indexes),
                        [&](const PollenIndex &i) { return sameName(index.name, i.name); });
        if (!known)
            out << QStringLiteral("unexpected index \"%1\"").arg(index.name);
    }
}

} // namespace

std::span<const PollenColumn> pollenColumns() {
    return Columns;
}

const PollenColumn *findPollenColumn(const QString &name) {
    for (const PollenColumn &column : Columns) {
        if (sameName(name, column.name))
            return &column;
    }
    return nullptr;
}

// Leaves out the key clause because table_info reports the bare type, and checkColumns compares
// this result with it. The size matters for text alone.
QString declaredType(const PollenColumn &column) {
    switch (column.kind) {
    case ColumnKind::AutoInc:
        return QStringLiteral("INTEGER");
    case ColumnKind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(column.size);
    case ColumnKind::Logical:
        return QStringLiteral("BOOLEAN");
    case ColumnKind::Memo:
        return QStringLiteral("TEXT");
    case ColumnKind::Graphic:
        return QStringLiteral("BLOB");
    }
    // Reached only if kind holds a value outside the enumerators.
    return QString();
}

std::span<const PollenIndex> pollenIndexes() {
    return Indexes;
}

QStringList pollenTableDdl() {
    QStringList definitions;
    for (const PollenColumn &column : Columns) {
        QString definition = QLatin1StringView(column.name) + u' ' + declaredType(column);
        // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY,
        // which is what this yields after the type.
        if (column.kind == ColumnKind::AutoInc)
            definition += QLatin1StringView(" PRIMARY KEY AUTOINCREMENT");
        definitions << definition;
    }
    QStringList ddl{QStringLiteral("CREATE TABLE %1 (\n    %2\n)")
                        .arg(QLatin1StringView(PollenTableName),
                             definitions.join(QLatin1StringView(",\n    ")))};
    // The indexes follow the table in the list, so the statements must be run in order.
    for (const PollenIndex &index : Indexes) {
        ddl << QStringLiteral("CREATE INDEX %1 ON %2(%3)")
                   .arg(QLatin1StringView(index.name), QLatin1StringView(PollenTableName),
                        QLatin1StringView(index.column));
    }
    return ddl;
}

QStringList checkPollenSchema(engine::Connection &db) {
    QString table;
    QString tableSql;
    forEachRow(db,
               "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE "
               "NOCASE",
               QLatin1StringView(PollenTableName), [&](const engine::Statement &s) {
                   table = textAt(s, 0);
                   tableSql = textAt(s, 1);
               });
    // The name stays empty when no row came back, and without a table the column and index checks
    // would only list every entry as missing.
    if (table.isEmpty())
        return {QStringLiteral("table \"%1\" is missing").arg(QLatin1StringView(PollenTableName))};

    QStringList differences;
    checkColumns(db, table, tableSql, differences);
    checkIndexes(db, table, differences);
    return differences;
}

} // namespace florasta::data
