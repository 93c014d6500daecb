/*
 * Wraps one libpq result and turns its text cells into Qt and engine values. value() switches on
 * the column's type oid and passes the cell to integer(), bytes() or the raw text. One object owns
 * the result at a time: a move empties the source and the destructor clears what is left. The
 * counts answer 0 for an object that holds no result, as after a move.
 */
#include "pgresult.h"

#include <libpq-fe.h>

#include <utility>

namespace florasta::engine::pg {
namespace {

// Type oids of the built-in types (pg_type.dat); stable across server versions.
constexpr Oid BoolOid = 16;
constexpr Oid ByteaOid = 17;
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid OidOid = 26;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid NumericOid = 1700;

QByteArray rawText(const PGresult *result, int row, int column) {
    return QByteArray(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}

} // namespace

PgResult::PgResult(pg_result *result)
    : m_result(result) {}

PgResult::~PgResult() {
    // PQclear ignores null, so a default or moved-from object can be destroyed too.
    PQclear(m_result);
}

PgResult::PgResult(PgResult &&other) noexcept
    : m_result(std::exchange(other.m_result, nullptr)) {}

PgResult &PgResult::operator=(PgResult &&other) noexcept {
    // Without this test a self-move would clear the result and then store the freed pointer back.
    if (this != &other) {
        PQclear(m_result);
        m_result = std::exchange(other.m_result, nullptr);
    }
    return *this;
}

int PgResult::rowCount() const {
    return m_result ? PQntuples(m_result) : 0;
}

int PgResult::columnCount() const {
    return m_result ? PQnfields(m_result) : 0;
}

QString PgResult::columnName(int column) const {
    return QString::fromUtf8(PQfname(m_result, column));
}

// Compares exactly, case included, and returns the leftmost of several columns with the same name.
int PgResult::columnIndex(const QString &name) const {
    for (int column = 0; column < columnCount(); ++column) {
        if (columnName(column) == name)
            return column;
    }
    return -1;
}

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(m_result, row, column) != 0;
}

QString PgResult::text(int row, int column) const {
    return QString::fromUtf8(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

QByteArrayView PgResult::textView(int row, int column) const {
    return QByteArrayView(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

qint64 PgResult::integer(int row, int column) const {
    if (isNull(row, column))
        return 0;
    // Booleans arrive as "t" or "f", which toLongLong() would turn into 0 alike.
    if (PQftype(m_result, column) == BoolOid)
        return *PQgetvalue(m_result, row, column) == 't' ? 1 : 0;
    return rawText(m_result, row, column).toLongLong();
}

QByteArray PgResult::bytes(int row, int column) const {
    if (isNull(row, column))
        return QByteArray();
    // Only bytea in text format (format 0) carries escapes; unescaping other bytes would damage
    // them.
    if (PQftype(m_result, column) != ByteaOid || PQfformat(m_result, column) != 0)
        return rawText(m_result, row, column);
    size_t length = 0;
    // Turns the text \x4142 into the two bytes "AB". libpq allocates the buffer, so it is copied
    // and then released with PQfreemem.
    unsigned char *data = PQunescapeBytea(
        reinterpret_cast<const unsigned char *>(PQgetvalue(m_result, row, column)), &length);
    if (!data)
        return QByteArray();
    QByteArray out(reinterpret_cast<const char *>(data), qsizetype(length));
    PQfreemem(data);
    return out;
}

SqlValue PgResult::value(int row, int column) const {
    if (isNull(row, column))
        return SqlValue::null();
    switch (PQftype(m_result, column)) {
    case BoolOid:
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return SqlValue::fromInteger(integer(row, column));
    case Float4Oid:
    case Float8Oid:
    case NumericOid: {
        SqlValue value;
        value.type = SqlValue::Type::Float;
        value.real = rawText(m_result, row, column).toDouble();
        return value;
    }
    case ByteaOid:
        return SqlValue::fromBlob(bytes(row, column));
    default:
        return SqlValue::fromText(rawText(m_result, row, column));
    }
}

qint64 PgResult::affectedRows() const {
    // The count comes as a string, empty for commands such as CREATE TABLE, and an empty string
    // converts to 0.
    return m_result ? QByteArray(PQcmdTuples(m_result)).toLongLong() : 0;
}

} // namespace florasta::engine::pg
