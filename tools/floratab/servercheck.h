#pragma once

#include "atlasdb.h"

namespace florasta::tools {

// Judges the atlas on a server, as checkAtlas() judges a file: its layout against the one the
// program creates (tables, columns and their types, indexes, the row version), every record read
// through, and the thumbnails against their pictures. `where` gets the server's location, which
// names it in the report without a password.
CheckResult checkServerAtlas(const QString &uri, QString *where);

} // namespace florasta::tools
