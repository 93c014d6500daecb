#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace florasta::tools {

// Appends one CSV field holding `utf8`, in double quotes (quotes inside doubled) when it holds
// a comma, a quote or a line break, so that any reader of comma-separated text reads it back
// whole.
void appendCsvField(QByteArray &out, QByteArrayView utf8);

// The line end between records: CR LF, which spreadsheets expect.
inline constexpr QByteArrayView CsvLineEnd("\r\n");

} // namespace florasta::tools
