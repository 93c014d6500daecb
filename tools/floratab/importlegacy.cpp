/*
 * Finds the old table, has it converted and reports the outcome, with notes on stderr so that
 * stdout carries just the summary line.
 */
#include "importlegacy.h"

#include "atlasdb.h"

#include "legacy/legacyfiles.h"
#include "legacy/legacyimport.h"

#include <QDir>
#include <QTextStream>

namespace florasta::tools {

int importLegacyCommand(const QString &oldFolder, const QString &newDir) {
    // An empty path means that no table was found, so the command stops before the import could
    // create anything in the new directory.
    const QString table = legacy::findLegacyTable(oldFolder);
    if (table.isEmpty())
        throw ToolError(ToolError::Io, QStringLiteral("%1: no Floratab.db there").arg(oldFolder));
    const legacy::LegacyImportResult result = legacy::importLegacyAtlas(table, newDir);
    QTextStream err(stderr);
    for (const QString &note : result.notes)
        err << "floratab: note: " << note << "\n";
    QTextStream(stdout) << "Imported " << result.records << " records and " << result.pictures
                        << " pictures from " << QDir::toNativeSeparators(table) << " into "
                        << QDir::toNativeSeparators(result.atlas) << "\n";
    return 0;
}

} // namespace florasta::tools
