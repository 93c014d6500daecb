#include "settingsstore.h"

#include <QFileInfo>

namespace florasta::platform {

namespace {

QString sectionKey() {
    return QStringLiteral("\\SOFTWARE\\") + QLatin1String(SettingsStore::SectionPath);
}

} // namespace

SettingsStore::SettingsStore(QString registryDir)
    : m_registry(RootKey::LocalMachine, std::move(registryDir)) {}

SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open() {
    m_open = m_registry.openKey(QStringLiteral("\\SOFTWARE"), true);
    m_registry.closeKey();
    return m_open;
}

void SettingsStore::close() {
    m_open = false;
}

std::optional<QString> SettingsStore::readRaw(const QString &name) const {
    if (!m_open)
        return std::nullopt;
    Registry section(RootKey::LocalMachine, QFileInfo(m_registry.filePath()).path());
    if (!section.openKey(sectionKey(), false) ||
        section.valueType(name) != Registry::ValueType::String)
        return std::nullopt;
    return section.readString(name);
}

QString SettingsStore::readText(const QString &name, const QString &defaultValue) const {
    return readRaw(name).value_or(defaultValue);
}

int SettingsStore::readNumber(const QString &name, int defaultValue) const {
    const auto text = readRaw(name);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int number = text->toInt(&ok, 10);
    return ok ? number : defaultValue;
}

void SettingsStore::writeText(const QString &name, const QString &text) {
    Registry section(RootKey::LocalMachine, QFileInfo(m_registry.filePath()).path());
    if (!m_open || !section.openKey(sectionKey(), true))
        throw RegistryError(QStringLiteral("Failed to set data for '%1'").arg(name));
    section.writeString(name, text);
}

void SettingsStore::writeNumber(const QString &name, int number) {
    writeText(name, QString::number(number));
}

} // namespace florasta::platform
