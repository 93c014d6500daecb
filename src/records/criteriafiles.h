#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace florasta::data {
struct Characteristic;
}

namespace florasta::records {

// folder (ending with "/") + "criteria/" + stem + countryCode + ".txt".
QString criteriaFilePath(const QString &folder, const data::Characteristic &characteristic,
                         const QString &countryCode);

// Where the criteria lists lie: the lists the program ships, and the user's own. Built, both are
// the program's folder; installed, a list the user extends is written to the user's folder and
// read from there first.
struct CriteriaFolders {
    QString user;
    QString shipped;

    // The user's list when there is one, else the shipped list.
    QString fileToRead(const data::Characteristic &characteristic,
                       const QString &countryCode) const;
    // The user's list. The program makes the user's criteria folder only when it is not the
    // shipped one (the shipped folder is never created).
    QString fileToWrite(const data::Characteristic &characteristic,
                        const QString &countryCode) const;
};

// The values of a criteria file exactly as written (Windows-1252; CR, LF or CR LF; an empty line
// is an empty value; nothing trimmed), or nothing when the file cannot be read.
std::optional<QStringList> readCriteriaFile(const QString &path);

// Writes every value followed by CR LF in Windows-1252, replacing the file whole. Raises
// florasta::Error "Cannot create file <path>" when the file cannot be written, and the
// text-file error when a value holds a character Windows-1252 lacks (nothing is written then).
void writeCriteriaFile(const QString &path, const QStringList &values);

} // namespace florasta::records
