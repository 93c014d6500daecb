#pragma once

#include <QString>
#include <QVector>

namespace florasta::engine {

class Connection;

// What a column is to the program, from its declared SQLite type:
//   INTEGER PRIMARY KEY [AUTOINCREMENT]  AutoIncrement, the record number, read-only
//   VARCHAR(n), CHAR(n)                  Text of at most n bytes of UTF-8
//   BOOLEAN                              Logical (0, 1, or NULL for "no value")
//   TEXT, MEMO                           Memo, text without a limit
//   BLOB, GRAPHIC                        Graphic, a header and a bitmap file
//   other INT types / REAL, FLOAT ...    Integer / Float
enum class FieldKind { AutoIncrement, Text, Logical, Memo, Graphic, Integer, Float };

struct ColumnInfo {
    QString name;
    QString declaredType;
    FieldKind kind = FieldKind::Memo;
    int size = 0; // declared size of a Text column in bytes; 0 = no limit
};

// A secondary index the cursor can follow: one column, in the index's collation.
struct IndexInfo {
    QString name;
    QString column;
    QString collation;
};

// "name" quoted as an SQL identifier.
QString sqlIdentifier(const QString &name);

FieldKind fieldKindOf(const QString &declaredType, bool integerPrimaryKey, int *size);

class TableSchema {
public:
    // Reads the columns of `table`; raises EngineError "Table <table> not found in <file>".
    static TableSchema read(Connection &connection, const QString &table);
    // A schema read elsewhere (a server's catalog); `rowidColumn` is the record number's column.
    static TableSchema fromColumns(const QString &table, const QVector<ColumnInfo> &columns,
                                   int rowidColumn);

    const QString &table() const { return m_table; }
    const QVector<ColumnInfo> &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // letter case ignored; -1 when absent
    // The SQL expression of the record number: the INTEGER PRIMARY KEY column, else rowid.
    QString rowidExpression() const;

    // Looks the index up by name, letter case ignored; raises EngineError when the table has
    // no such index or the cursor cannot follow it (several columns, an expression, a WHERE).
    IndexInfo index(Connection &connection, const QString &name) const;

private:
    QString m_table;
    QVector<ColumnInfo> m_columns;
    int m_rowidColumn = -1;
};

} // namespace florasta::engine
