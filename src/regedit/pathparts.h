#pragma once

#include <QString>

namespace florasta::regedit {

// The engine's entries hold paths written on either platform, so a path may be split at "/", "\"
// or a drive colon, whichever comes last.

// Everything up to and including the last separator; empty when there is none.
QString directoryPart(const QString &path);

// Everything after the last separator; the whole text when there is none.
QString fileNamePart(const QString &path);

} // namespace florasta::regedit
