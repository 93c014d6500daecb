#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace florasta::lang {

// "Wlang32." + country code, beside the program.
QString languageFileName(const QString &countryCode);

// Names (without directory) of the regular files matching "Wlang32.*" in `dir`, letters compared
// without regard to case as on the system the files come from, ordered by name.
QStringList languageFileNames(const QString &dir);

// The country code a language file's name carries: the first three characters of its extension
// when they are decimal digits ("Wlang32.4401" -> "440"); nothing for "Wlang32.bak".
std::optional<QString> languageFileCountryCode(const QString &fileName);

struct LanguageFile {
    QString fileName;    // without directory
    QString countryCode; // from the name
    QString name;        // row 0 of the file, the language's own name; empty for an empty file
};

// Every language file in `dir` that can be offered to the user, in languageFileNames() order.
// Raises platform::TextFileError when such a file cannot be read.
QList<LanguageFile> offeredLanguageFiles(const QString &dir);

} // namespace florasta::lang
