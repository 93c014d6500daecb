/*
 * Finds the old atlas's files by listing the folder and comparing names without regard to case,
 * because opening a fixed name on a case-sensitive file system would miss "FLORATAB.DB".
 */
#include "legacyfiles.h"

#include <QDir>
#include <QFileInfo>

namespace florasta::legacy {
namespace {

// The entry of `dir` named `name` without regard to letter case; empty when none.
QString entryNamed(const QDir &dir, const QString &name) {
    // QDir leaves out hidden files unless asked. If two names differ only in case, the first one
    // listed wins.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

} // namespace

QString findLegacyTable(const QString &folderOrFile) {
    const QFileInfo info(folderOrFile);
    if (!info.isDir())
        return info.exists() ? folderOrFile : QString();
    return entryNamed(QDir(folderOrFile), QStringLiteral("Floratab.db"));
}

QString blobFileBeside(const QString &tableFile) {
    const QFileInfo info(tableFile);
    // Only the last extension is replaced: "Old.atlas.db" leads to "Old.atlas.mb".
    const QString name = info.completeBaseName() + QStringLiteral(".mb");
    const QString found = entryNamed(info.dir(), name);
    // The fallback path gives BlobFile a name to report if a value turns out to need the missing
    // file.
    return found.isEmpty() ? info.dir().filePath(name) : found;
}

} // namespace florasta::legacy
