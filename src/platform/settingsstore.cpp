/*
 * Reads and writes settings by opening the section key for a single access and closing it again,
 * so no key stays open between calls. The open flag only records that open() succeeded; while it
 * is unset, reads yield defaults and writes throw. Numbers take the text path both ways.
 */
#include "settingsstore.h"

#include <QScopeGuard>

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
    // Asks for full access, so a file that cannot be written already fails here, not at the first
    // write.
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
    std::optional<QString> text;
    // A value of another type counts as absent; readString would throw on it and leave the key
    // open.
    if (m_registry.openKey(sectionKey(), false) &&
        m_registry.valueType(name) == Registry::ValueType::String)
        text = m_registry.readString(name);
    m_registry.closeKey();
    return text;
}

QString SettingsStore::readText(const QString &name, const QString &defaultValue) const {
    return readRaw(name).value_or(defaultValue);
}

int SettingsStore::readNumber(const QString &name, int defaultValue) const {
    const auto text = readRaw(name);
    if (!text)
        return defaultValue;
    bool ok = false;
    // Text such as "12a", or a number too large for int, clears ok and gives the default.
    const int number = text->toInt(&ok, 10);
    return ok ? number : defaultValue;
}

void SettingsStore::writeText(const QString &name, const QString &text) {
    // Closes the key on every way out, including when writeString throws.
    const auto closer = qScopeGuard([this] { m_registry.closeKey(); });
    if (!m_open || !m_registry.openKey(sectionKey(), true)) {
        // A refusal says why: a damaged or locked registry file is not the user's typing.
        QString why = m_registry.lastError();
        if (!why.isEmpty())
            why = QStringLiteral(": ") + why.at(0).toLower() + why.mid(1);
        throw RegistryError(QStringLiteral("Failed to set data for '%1'").arg(name) + why);
    }
    m_registry.writeString(name, text);
}

void SettingsStore::writeNumber(const QString &name, int number) {
    writeText(name, QString::number(number));
}

} // namespace florasta::platform
