#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace florasta::tools {

// A fault in a CSV file, tied to the line where the offending record starts.
class CsvError : public Error {
public:
    CsvError(int line, const QString &message)
        : Error(message)
        , m_line(line) {}
    int line() const { return m_line; }

private:
    int m_line;
};

struct CsvRecord {
    int line = 0; // 1-based line where the record starts
    QStringList fields;
};

// Reads UTF-8 CSV the way spreadsheets write it: commas between fields, fields in double quotes
// may hold commas, line breaks and doubled quotes; CR LF or LF line ends; an optional byte order
// mark. Lines that are entirely empty are skipped. Raises CsvError for bytes that are not UTF-8,
// a quote that is never closed, or a quote inside an unquoted field.
class CsvReader {
public:
    explicit CsvReader(const QByteArray &bytes);

    // False at the end of the text.
    bool next(CsvRecord &record);

private:
    QString m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace florasta::tools
