#pragma once

#include <QByteArray>
#include <QtGlobal>

struct sqlite3_stmt;

namespace florasta::engine {

// One SQLite value exactly as stored, so a value read from a row can be bound again without
// passing through a conversion (a text that is not valid UTF-8 keeps its bytes).
struct SqlValue {
    enum class Type { Null, Integer, Float, Text, Blob };

    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // Text (as stored, not necessarily UTF-8) and Blob

    static SqlValue null() { return {}; }
    static SqlValue fromInteger(qint64 v);
    static SqlValue fromText(const QByteArray &utf8);
    static SqlValue fromBlob(const QByteArray &data);

    bool isNull() const { return type == Type::Null; }
    bool operator==(const SqlValue &other) const;

    // Reads column `column` of the current row of `stmt`.
    static SqlValue fromColumn(sqlite3_stmt *stmt, int column);
    // Binds to parameter `index` (1-based); returns SQLite's result code.
    int bindTo(sqlite3_stmt *stmt, int index) const;
};

} // namespace florasta::engine
