#pragma once

#include <QString>

namespace florasta::testing {

// Runs the real floraview, in a process of its own, with the probe plug-in on the registry folder
// `registry`: the probe works through `script` and writes what it sees to `out`. Empty when the
// program ran its script and ended well; otherwise what went wrong, with what the probe had
// written by then, so a failure reads on its own.
QString runProbed(const QString &script, const QString &registry, const QString &out,
                  const QString &workingDir = {});

} // namespace florasta::testing
