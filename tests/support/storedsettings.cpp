/*
 * Writes and reads single string values under SettingsKey, opening the key anew for each call, so
 * tests can prepare or inspect what the program keeps there.
 */
#include "storedsettings.h"

#include "platform/registry.h"

#include <QtTest>

namespace florasta::support {

namespace {

QString folder(const QString &registryDir) {
    return registryDir.isEmpty() ? platform::registryDirectory() : registryDir;
}

} // namespace

void storeSetting(const QString &name, const QString &value, const QString &registryDir) {
    platform::Registry reg(platform::RootKey::LocalMachine, folder(registryDir));
    QVERIFY(reg.openKey(SettingsKey, true));
    reg.writeString(name, value);
}

QString storedSetting(const QString &name, const QString &registryDir) {
    platform::Registry reg(platform::RootKey::LocalMachine, folder(registryDir));
    // Existence is asked before reading, so a stored empty string comes back as empty and not as
    // "<absent>".
    if (!reg.openKey(SettingsKey, false, platform::Registry::Access::Read) ||
        !reg.valueExists(name))
        return QStringLiteral("<absent>");
    return reg.readString(name);
}

} // namespace florasta::support
