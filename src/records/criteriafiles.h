#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace florasta::data {
struct Characteristic;
}

namespace florasta::records {

// programDir (ending with "/") + "criteria/" + stem + countryCode + ".txt". The criteria folder
// is never created by the program.
QString criteriaFilePath(const QString &programDir, const data::Characteristic &characteristic,
                         const QString &countryCode);

// The values of a criteria file exactly as written (Windows-1252; CR, LF or CR LF; an empty line
// is an empty value; nothing trimmed), or nothing when the file cannot be read.
std::optional<QStringList> readCriteriaFile(const QString &path);

// Writes every value followed by CR LF in Windows-1252, replacing the file whole. Raises
// florasta::Error "Cannot create file <path>" when the file cannot be written, and the
// text-file error when a value holds a character Windows-1252 lacks (nothing is written then).
void writeCriteriaFile(const QString &path, const QStringList &values);

} // namespace florasta::records
