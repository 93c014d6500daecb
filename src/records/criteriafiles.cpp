#include "criteriafiles.h"

#include "data/characteristics.h"
#include "platform/ansitext.h"

#include <QFile>

namespace florasta::records {

QString criteriaFilePath(const QString &programDir, const data::Characteristic &characteristic,
                         const QString &countryCode) {
    return programDir + QStringLiteral("criteria/") + QLatin1String(characteristic.stem) +
           countryCode + QStringLiteral(".txt");
}

std::optional<QStringList> readCriteriaFile(const QString &path) {
    try {
        return platform::readAnsiLines(path);
    } catch (const platform::TextFileError &) {
        return std::nullopt;
    }
}

void writeCriteriaFile(const QString &path, const QStringList &values) {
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
