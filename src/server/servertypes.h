#pragma once

#include <QString>

namespace florasta::data {
struct PollenColumn;
}

namespace florasta::server {

// The column's type as the server names it (format_type): "bigint", "character varying(30)",
// "boolean", "text", "bytea".
QString serverTypeName(const data::PollenColumn &column);

// The type and constraints that define the column in CREATE TABLE.
QString serverColumnDefinition(const data::PollenColumn &column);

} // namespace florasta::server
