#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace florasta::engine {
class Connection;
}

namespace florasta::data {

// The pollen table as data: what every part that creates, checks or reads the atlas agrees on.

inline constexpr auto PollenTableName = "Floratab";
inline constexpr auto PollenTableFile = "Floratab.db";
// The auto-increment record number: what tells apart two plants of one name.
inline constexpr auto RecordNumberColumn = "Lbr";

enum class ColumnKind { AutoInc, Text, Logical, Memo, Graphic };

struct PollenColumn {
    const char *name;
    ColumnKind kind;
    // Capacity in bytes for text; the part held in the record itself for memo and graphic
    // (their values have no fixed limit); 0 for the record number and the logical columns.
    int size;
};

struct PollenIndex {
    const char *name;
    const char *column;
};

// The 24 columns in record order.
std::span<const PollenColumn> pollenColumns();
// The column named `name`, letter case ignored; nullptr when the table has none.
const PollenColumn *findPollenColumn(const QString &name);

// The SQLite declared type the engine derives a field's kind from: "INTEGER" (with the key
// clause in the DDL), "VARCHAR(30)", "BOOLEAN", "TEXT" or "BLOB".
QString declaredType(const PollenColumn &column);

// The three secondary indexes: plain columns, binary collation, so that any SQLite tool can read
// and check the file.
std::span<const PollenIndex> pollenIndexes();

// CREATE TABLE followed by the three CREATE INDEX statements.
QStringList pollenTableDdl();

// Compares the pollen table of an open database with the one above and lists the differences in
// words ("column \"colour\" has type TEXT where VARCHAR(60) is expected"); empty when they agree.
// Raises florasta::Error when the database cannot be read at all.
QStringList checkPollenSchema(engine::Connection &db);

} // namespace florasta::data
