#pragma once

#include "registry.h"

#include <QString>
#include <optional>

namespace florasta::platform {

// The program's persisted Settings: text values under
// HKEY_LOCAL_MACHINE\SOFTWARE\Torvik Vardel\Florasta\2.0\Init. Numbers are stored as decimal text.
// A caller opens the store, does its accesses and closes it within one command.
class SettingsStore {
public:
    static constexpr auto SectionPath = "Torvik Vardel\\Florasta\\2.0\\Init";

    explicit SettingsStore(QString registryDir = registryDirectory());
    ~SettingsStore();

    // Opens HKEY_LOCAL_MACHINE\SOFTWARE (creating it). Returns false when the registry file cannot
    // be used; every read then gives its default and every write fails. lastError() says why.
    bool open();
    void close();
    bool isOpen() const { return m_open; }
    QString lastError() const { return m_registry.lastError(); }

    QString readText(const QString &name, const QString &defaultValue) const;
    // The default when the value is absent or its text is not a whole number.
    int readNumber(const QString &name, int defaultValue) const;

    // Raise RegistryError when the value cannot be stored.
    void writeText(const QString &name, const QString &text);
    void writeNumber(const QString &name, int number);

private:
    std::optional<QString> readRaw(const QString &name) const;

    mutable Registry m_registry;
    bool m_open = false;
};

} // namespace florasta::platform
