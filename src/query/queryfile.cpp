/*
 * Describes the file dialog for query files, completes the chosen name and passes the lines to and
 * from the ANSI text routines.
 */
#include "queryfile.h"

#include "platform/ansitext.h"

#include <QFileInfo>

namespace florasta::query {

platform::FileDialogRequest queryFileRequest(const QString &title, const QString &userDir,
                                             const QString &lastFile) {
    platform::FileDialogRequest request;
    request.title = title;
    // Joined without a separator, so `userDir` has to end in one.
    request.directory = userDir + QStringLiteral("sql");
    request.fileName = lastFile;
    request.filter = QStringLiteral("Query files SQL(*.SQL)|*.SQL");
    request.defaultSuffix = QStringLiteral("SQL");
    request.mustExist = false;
    return request;
}

QString withQueryExtension(const QString &path) {
    // "plants" becomes "plants.SQL" and "plants.txt" stays. An empty path stays empty, so the
    // caller can still tell that nothing was chosen.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // "name." counts as a name with an empty extension, as the file dialog sees it.
    if (path.endsWith(QLatin1Char('.')))
        return path + QStringLiteral("SQL");
    return path + QStringLiteral(".SQL");
}

void saveQueryFile(const QString &path, const QStringList &lines) {
    platform::writeAnsiLines(path, lines);
}

QStringList loadQueryFile(const QString &path) {
    return platform::readAnsiLines(path);
}

} // namespace florasta::query
