#pragma once

#include <QString>
#include <QStringList>

namespace florasta::tools {

struct ImportResult {
    int records = 0;
    QStringList notes; // "FILE:LINE: ..." for values that had to be shortened
};

// Adds the records of a UTF-8 CSV file, whose header row names pollen table columns (letter case
// ignored), to the atlas at `atlasFile`. Text is cut to its column's declared size at a character
// boundary; a logical value is 1, 0, true, false or empty; an empty cell stores no value. The
// record number and the pictures cannot be imported. All records go in, or none: any fault
// raises ToolError naming the file and line.
ImportResult importCsv(const QString &atlasFile, const QString &csvFile);

} // namespace florasta::tools
