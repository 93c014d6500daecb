#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace florasta::records {

// One pollen characteristic and where its predefined values live. The record window and the
// query builder both offer these lists, one per characteristic and language.
struct Characteristic {
    const char *boxName; // objectName of the characteristic box: "DBComboBox1" ... "DBComboBox8"
    const char *field;   // column of the pollen table
    const char *stem;    // file name stem below criteria/; letter case is part of the name
    QStringList builtinItems; // offered while the file cannot be read
};

// The eight characteristics in box order: size, shape, apertures, type, surface, exine,
// structure, colour.
std::span<const Characteristic> characteristics();
// The characteristic of a box name (exact), or null.
const Characteristic *characteristicOfBox(const QString &boxName);

// programDir (ending with "/") + "criteria/" + stem + countryCode + ".txt". The criteria folder
// is never created by the program.
QString criteriaFilePath(const QString &programDir, const Characteristic &characteristic,
                         const QString &countryCode);

// The values of a criteria file exactly as written (Windows-1252; CR, LF or CR LF; an empty line
// is an empty value; nothing trimmed), or nothing when the file cannot be read.
std::optional<QStringList> readCriteriaFile(const QString &path);

// Writes every value followed by CR LF in Windows-1252, replacing the file whole. Raises
// florasta::Error "Cannot create file <path>" when the file cannot be written, and the
// text-file error when a value holds a character Windows-1252 lacks (nothing is written then).
void writeCriteriaFile(const QString &path, const QStringList &values);

} // namespace florasta::records
