/*
 * Finds, reads and writes the text files that hold the criteria lists, one for each characteristic
 * and country code. CriteriaFolders chooses the path: reading falls back to the shipped file,
 * writing goes to the user's folder. A failed read comes back as an empty optional, so callers can
 * go on with the items they have, while a failed write throws.
 */
#include "criteriafiles.h"

#include "data/characteristics.h"
#include "platform/ansitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace florasta::records {

QString criteriaFilePath(const QString &folder, const data::Characteristic &characteristic,
                         const QString &countryCode) {
    // The folder must end with a slash: "/lists" would give "/listscriteria/...".
    return folder + QStringLiteral("criteria/") + QLatin1String(characteristic.stem) + countryCode +
           QStringLiteral(".txt");
}

QString CriteriaFolders::fileToRead(const data::Characteristic &characteristic,
                                    const QString &countryCode) const {
    const QString own = criteriaFilePath(user, characteristic, countryCode);
    // With equal folders there is nothing to fall back to, so the path is returned unchecked and a
    // missing file shows up when it is read.
    return user == shipped || QFileInfo::exists(own)
               ? own
               : criteriaFilePath(shipped, characteristic, countryCode);
}

QString CriteriaFolders::fileToWrite(const data::Characteristic &characteristic,
                                     const QString &countryCode) const {
    if (user != shipped)
        QDir().mkpath(user + QStringLiteral("criteria"));
    return criteriaFilePath(user, characteristic, countryCode);
}

std::optional<QStringList> readCriteriaFile(const QString &path) {
    try {
        return platform::readAnsiLines(path);
    } catch (const platform::TextFileError &) {
        return std::nullopt;
    }
}

void writeCriteriaFile(const QString &path, const QStringList &values) {
    // All values are checked before the file is opened, so one bad value leaves the old list
    // whole.
    for (const QString &value : values)
        if (!platform::isAnsiRepresentable(value))
            throw Error(QStringLiteral("The value \"%1\" holds a character that the criteria file "
                                       "cannot store; nothing was written to %2")
                            .arg(value, path));
    try {
        platform::writeAnsiLines(path, values);
    } catch (const platform::TextFileError &) {
        // The wording users of the list files have always seen for this failure.
        throw Error(QStringLiteral("Cannot create file %1").arg(path));
    }
}

} // namespace florasta::records
