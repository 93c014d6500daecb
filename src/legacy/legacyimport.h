#pragma once

#include "transferprogress.h"

#include <QString>
#include <QStringList>

namespace florasta::legacy {

struct LegacyImportResult {
    QString atlas; // the new atlas file
    int records = 0;
    int pictures = 0;
    // In words, for the report: fields missing, of a type that does not fit or without a place,
    // text that was not UTF-8 and was read in the table's code page, text shortened to its
    // column, pictures kept that the atlas cannot show, record numbers given afresh.
    QStringList notes;
};

// Makes a new atlas `newDir`/Floratab.db from an old table file and the blob file beside it.
// Every record, in the table's order; every field by its name. The new atlas is built in a
// file of its own beside the target and takes the target's name only when it is whole, so a
// failure or a cancel leaves nothing behind, and an existing atlas is never overwritten. The
// old files are only read. Raises florasta::Error (LegacyError for a damaged old table) naming
// the file and the fault, tools::TransferCancelled when `progress` answers false.
LegacyImportResult importLegacyAtlas(const QString &tableFile, const QString &newDir,
                                     const tools::TransferProgress &progress = {});

} // namespace florasta::legacy
