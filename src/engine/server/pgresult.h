#pragma once

#include "engine/sqlvalue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

struct pg_result;

namespace florasta::engine::pg {

// The rows of one statement run on a server, owned until the object goes. Values arrive as
// text; the column's type decides what value() makes of them, so callers never see libpq's
// formats (bytea's hex escapes, booleans as "t"/"f").
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result *result);
    ~PgResult();
    PgResult(PgResult &&other) noexcept;
    PgResult &operator=(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    int rowCount() const;
    int columnCount() const;
    // The column's name as the server gives it; -1 from columnIndex when there is none.
    QString columnName(int column) const;
    int columnIndex(const QString &name) const;

    bool isNull(int row, int column) const;
    // UTF-8 decoded; empty for NULL.
    QString text(int row, int column) const;
    // Integers as numbers, booleans as 1 and 0; 0 for NULL or a value that is not a number.
    qint64 integer(int row, int column) const;
    // The value's text bytes as the server sent them, without a copy: valid while the result
    // lives; empty for NULL.
    QByteArrayView textView(int row, int column) const;
    // A bytea value's bytes, unescaped; any other value's text bytes.
    QByteArray bytes(int row, int column) const;
    // Integer for integer and boolean columns, Float for floating and numeric ones, Blob for
    // bytea, Text (the UTF-8 bytes) for every other type, Null for NULL.
    SqlValue value(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE changed; 0 for other statements.
    qint64 affectedRows() const;

private:
    pg_result *m_result = nullptr;
};

} // namespace florasta::engine::pg
