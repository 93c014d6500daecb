/*
 * Carries single values between SQLite and the engine in their own storage class, as a type tag
 * plus the member that class uses. Reading asks SQLite for the column's type first and then
 * fetches that type alone, so nothing is converted; binding makes the matching call on the way
 * back. Text and blobs share the byte member, so the tag alone tells them apart.
 */
#include "sqlvalue.h"

#include <sqlite3.h>

namespace florasta::engine {

SqlValue SqlValue::fromInteger(qint64 v) {
    SqlValue value;
    value.type = Type::Integer;
    value.integer = v;
    return value;
}

SqlValue SqlValue::fromText(const QByteArray &utf8) {
    SqlValue value;
    value.type = Type::Text;
    value.bytes = utf8;
    return value;
}

SqlValue SqlValue::fromBlob(const QByteArray &data) {
    SqlValue value;
    value.type = Type::Blob;
    value.bytes = data;
    return value;
}

// The type counts as well as the content: integer 1 differs from float 1.0, and text "a" from a
// blob holding the same byte.
bool SqlValue::operator==(const SqlValue &other) const {
    if (type != other.type)
        return false;
    switch (type) {
    case Type::Null:
        return true;
    case Type::Integer:
        return integer == other.integer;
    case Type::Float:
        return real == other.real;
    case Type::Text:
    case Type::Blob:
        return bytes == other.bytes;
    }
    return false;
}

SqlValue SqlValue::fromColumn(sqlite3_stmt *stmt, int column) {
    SqlValue value;
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        value.type = Type::Integer;
        value.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        value.type = Type::Float;
        value.real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT: {
        value.type = Type::Text;
        // The text is fetched before its size, as SQLite asks; QByteArray then copies it, because
        // SQLite's pointer does not outlive the next step.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        value.bytes = QByteArray(text, sqlite3_column_bytes(stmt, column));
        break;
    }
    case SQLITE_BLOB: {
        value.type = Type::Blob;
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        value.bytes = QByteArray(data, sqlite3_column_bytes(stmt, column));
        break;
    }
    default:
        break;
    }
    return value;
}

int SqlValue::bindTo(sqlite3_stmt *stmt, int index) const {
    switch (type) {
    case Type::Null:
        return sqlite3_bind_null(stmt, index);
    case Type::Integer:
        return sqlite3_bind_int64(stmt, index, integer);
    case Type::Float:
        return sqlite3_bind_double(stmt, index, real);
    case Type::Text:
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the value may be a
        // temporary, as in Statement::bindInt64.
        return sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT);
    case Type::Blob:
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

} // namespace florasta::engine
