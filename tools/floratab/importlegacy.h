#pragma once

#include <QString>

namespace florasta::tools {

// floratab import-legacy OLD_FOLDER NEW_DIR (OLD_FOLDER may name the table file itself): the
// report on stdout, a note per value not taken as it was on stderr. Returns 0; raises
// ToolError (code Io) or florasta::Error when the old files cannot be read or the new atlas
// cannot be made.
int importLegacyCommand(const QString &oldFolder, const QString &newDir);

} // namespace florasta::tools
