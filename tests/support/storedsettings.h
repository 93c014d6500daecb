#pragma once

#include <QString>

namespace florasta::support {

// Where the Settings live, spelt out rather than taken from the store, so a test notices when
// the program moves them.
inline const QString SettingsKey = QStringLiteral("SOFTWARE\\Torvik Vardel\\Florasta\\2.0\\Init");

// Writes a Setting as an earlier run would have left it, in `registryDir` (the test's own
// registry folder when empty).
void storeSetting(const QString &name, const QString &value, const QString &registryDir = {});

// A stored Setting; "<absent>" when the key or the value is missing.
QString storedSetting(const QString &name, const QString &registryDir = {});

} // namespace florasta::support
