/*
 * Finds the language files of a folder by their fixed stem and pairs each with its country code
 * and first line. The code comes from the file name alone. offeredLanguageFiles ties the helpers
 * together and leaves out names without a numeric code.
 */
#include "languagefiles.h"

#include "platform/ansitext.h"

#include <QDir>

namespace florasta::lang {

namespace {
const QString Stem = QStringLiteral("Wlang32.");
}

QString languageFileName(const QString &countryCode) {
    return Stem + countryCode;
}

QStringList languageFileNames(const QString &dir) {
    // Windows file names ignore letter case, and language files are copied over from there.
    return QDir(dir).entryList({Stem + u'*'}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

std::optional<QString> languageFileCountryCode(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    // Only the first three characters after the last dot count: "Wlang32.0441" gives "044",
    // "Wlang32.04a" gives nothing.
    const QString code = fileName.mid(dot + 1, 3);
    if (code.isEmpty())
        return std::nullopt;
    for (QChar c : code) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return code;
}

QList<LanguageFile> offeredLanguageFiles(const QString &dir) {
    QList<LanguageFile> files;
    const QString base = dir.endsWith(u'/') ? dir : dir + u'/';
    for (const QString &fileName : languageFileNames(dir)) {
        const std::optional<QString> code = languageFileCountryCode(fileName);
        if (!code)
            continue;
        const QStringList lines = platform::readAnsiLines(base + fileName);
        // A file without lines is still offered, with an empty text.
        files.append({fileName, *code, lines.isEmpty() ? QString() : lines.first()});
    }
    return files;
}

} // namespace florasta::lang
