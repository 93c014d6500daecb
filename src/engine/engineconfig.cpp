#include "engineconfig.h"

namespace florasta::engine {

namespace {

const QString aliasPrefix = QStringLiteral("ALIAS ");

QString aliasOf(const QString &header) {
    if (!header.startsWith(aliasPrefix, Qt::CaseInsensitive))
        return QString();
    return header.mid(aliasPrefix.size()).trimmed();
}

} // namespace

EngineConfig EngineConfig::parse(const QByteArray &text) {
    EngineConfig config;
    config.m_sections.append(Section{});
    QString content = QString::fromUtf8(text);
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = content.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not an empty line
    for (const QString &line : std::as_const(lines)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
            config.m_sections.append(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
        else
            config.m_sections.last().lines.append(line);
    }
    return config;
}

QByteArray EngineConfig::serialize() const {
    QString text;
    for (const Section &section : m_sections) {
        if (!section.header.isEmpty())
            text += QLatin1Char('[') + section.header + QStringLiteral("]\n");
        for (const QString &line : section.lines)
            text += line + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QStringList EngineConfig::aliasNames() const {
    QStringList names;
    for (const Section &section : m_sections) {
        const QString name = aliasOf(section.header);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

int EngineConfig::aliasSection(const QString &name) const {
    for (int i = 0; i < m_sections.size(); ++i) {
        if (aliasOf(m_sections[i].header).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool EngineConfig::hasAlias(const QString &name) const {
    return aliasSection(name) >= 0;
}

QString EngineConfig::aliasValue(const QString &name, const QString &key) const {
    const int index = aliasSection(name);
    if (index < 0)
        return QString();
    for (const QString &line : m_sections[index].lines) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

void EngineConfig::setStandardAlias(const QString &name, const QString &path,
                                    const QString &driver) {
    removeAlias(name);
    m_sections.append(Section{aliasPrefix + name,
                              {QStringLiteral("TYPE=STANDARD"), QStringLiteral("PATH=") + path,
                               QStringLiteral("DEFAULT DRIVER=") + driver}});
}

bool EngineConfig::removeAlias(const QString &name) {
    const int index = aliasSection(name);
    if (index < 0)
        return false;
    m_sections.remove(index);
    return true;
}

} // namespace florasta::engine
