#pragma once

#include <QString>

namespace florasta::testing {

// Runs the real floraview, in a process of its own, with the probe plug-in on the registry folder
// `registry`: the probe works through `script` and writes what it sees to `out`. Empty when the
// program ran its script and ended well; otherwise what went wrong, with what the probe had
// written by then, so a failure reads on its own.
// A writable copy of the sample atlas in `dataDir`, made the program's data folder in the
// registry folder `registry`. The copy's path; empty when it could not be made.
QString placeSampleAtlas(const QString &registry, const QString &dataDir);

// Puts the shipped language file of `country` (44, 45, ...) in force in `registry`, as the
// language choice stores it; the file's path.
QString useShippedLanguage(const QString &registry, const QString &country);

QString runProbed(const QString &script, const QString &registry, const QString &out,
                  const QString &workingDir = {});

} // namespace florasta::testing
