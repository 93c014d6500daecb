#pragma once

#include "transferprogress.h"

#include "engine/atlaslink.h"

#include <QString>
#include <QStringList>

namespace florasta::tools {

struct ImportResult {
    int records = 0;
    int pictures = 0;
    QStringList notes; // "FILE:LINE: ..." for values that had to be shortened
};

// Adds the records of a UTF-8 CSV file, whose header row names pollen table columns (letter case
// ignored), to the atlas at `atlasFile`. Text is cut to its column's declared size at a character
// boundary; a logical value is 1, 0, true, false or empty; an empty cell stores no value. A
// picture cell names a picture file by its path from the CSV file's folder (bitmap, JPEG, PNG or
// WebP, stored as it is). Record numbers are kept when the atlas holds no record yet, so an
// exported atlas comes back as it was; otherwise the atlas numbers the new records itself. All
// records go in, or none: any fault raises ToolError naming the file and line, and a cancel
// through `progress` raises TransferCancelled.
ImportResult importCsv(const QString &atlasFile, const QString &csvFile,
                       const TransferProgress &progress = {});
// The same into an atlas in a file or on a server.
ImportResult importCsv(const engine::AtlasLink::Address &atlas, const QString &csvFile,
                       const TransferProgress &progress = {});

} // namespace florasta::tools
