#pragma once

#include <QString>

namespace florasta::legacy {

// The old table in a folder: "Floratab.db" in any letter case, as Windows wrote it; a path
// that names a file is taken as it is. Empty when the folder holds no such file.
QString findLegacyTable(const QString &folderOrFile);

// The blob file beside a table file: the same name with ".mb" in any letter case. The path
// where it would be when there is none.
QString blobFileBeside(const QString &tableFile);

} // namespace florasta::legacy
