/*
 * Splits a configuration file into sections of raw lines, answers alias lookups from them and
 * joins them again unchanged. Parsing interprets only headers and line ends; keys and values are
 * decoded anew at each lookup. Both public setters build a list of entries and go through
 * setAlias, which compares before it writes. The line end found by parse is reused for lines added
 * later.
 */
#include "engineconfig.h"

#include <algorithm>

namespace florasta::engine {

namespace {

const QString aliasPrefix = QStringLiteral("ALIAS ");
const QByteArray utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Removes one line end, LF or CRLF, and leaves other trailing whitespace to the caller.
QByteArray withoutLineEnd(const QByteArray &line) {
    QByteArray text = line;
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.endsWith('\r'))
        text.chop(1);
    return text;
}

// The section name of a header line "[name]" (spaces around allowed); null for another line.
QString headerOf(const QByteArray &line) {
    const QByteArray text = withoutLineEnd(line).trimmed();
    if (text.size() < 2 || !text.startsWith('[') || !text.endsWith(']'))
        return QString();
    QString name = QString::fromUtf8(text.mid(1, text.size() - 2)).trimmed();
    if (name.isNull())
        name = QLatin1String(""); // "[]" is a header too, with an empty name
    return name;
}

} // namespace

// Gives a null string for a section that is no alias, which aliasNames filters out as empty.
QString EngineConfig::aliasName(const Section &section) {
    if (!section.hasHeader || !section.header.startsWith(aliasPrefix, Qt::CaseInsensitive))
        return QString();
    return section.header.mid(aliasPrefix.size()).trimmed();
}

EngineConfig EngineConfig::parse(const QByteArray &text) {
    EngineConfig config;
    // The first section has no header and takes the lines before the first one, so last() below
    // has a section to append to even when the file starts with plain text.
    config.m_sections.append(Section{});
    QByteArray content = text;
    if (content.startsWith(utf8Bom)) {
        config.m_bom = utf8Bom;
        content.remove(0, utf8Bom.size());
    }
    qsizetype start = 0;
    bool firstEnd = true;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        // The end lies just past the line feed, so each slice keeps its own line end: "a\r\nb"
        // gives "a\r\n" and then "b".
        end = end < 0 ? content.size() : end + 1;
        const QByteArray line = content.mid(start, end - start);
        start = end;
        // Only the first line end decides what new lines will use; later ones may differ and are
        // still kept as they are.
        if (firstEnd && line.endsWith('\n')) {
            config.m_lineEnd = line.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
            firstEnd = false;
        }
        const QString header = headerOf(line);
        if (!header.isNull())
            config.m_sections.append(Section{true, header, {}});
        config.m_sections.last().lines.append(line);
    }
    return config;
}

QByteArray EngineConfig::serialize() const {
    QByteArray text = m_bom;
    for (const Section &section : m_sections) {
        for (const QByteArray &line : section.lines)
            text += line;
    }
    return text;
}

QStringList EngineConfig::aliasNames() const {
    QStringList names;
    for (const Section &section : m_sections) {
        const QString name = aliasName(section);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// Letter case is ignored and the first match wins, so with two sections of one alias the lookups,
// changes and removal all act on the earlier one.
int EngineConfig::aliasSection(const QString &name) const {
    for (int i = 0; i < m_sections.size(); ++i) {
        if (aliasName(m_sections[i]).compare(name, Qt::CaseInsensitive) == 0)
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
    const QList<QByteArray> &lines = m_sections[index].lines;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(withoutLineEnd(lines[i]));
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // A line without "=" or with nothing before it is no entry. Only the first "=" divides, so
        // "PATH = /data=1" gives the key PATH and the value "/data=1".
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

EngineConfig::Section EngineConfig::newSection(const QString &name, const Entries &entries) const {
    Section section{true, aliasPrefix + name, {}};
    section.lines.append((QLatin1Char('[') + section.header + QLatin1Char(']')).toUtf8() +
                         m_lineEnd);
    for (const auto &[key, value] : entries)
        section.lines.append((key + QLatin1Char('=') + value).toUtf8() + m_lineEnd);
    return section;
}

void EngineConfig::setAlias(const QString &name, const Entries &entries,
                            const QStringList &absent) {
    const int index = aliasSection(name);
    if (index >= 0) {
        // A section that holds these values already keeps its bytes.
        const bool same = std::all_of(entries.begin(), entries.end(),
                                      [&](const auto &entry) {
                                          // Values must match exactly, letter case included,
                                          // though keys are found in any case. Extra keys in the
                                          // section do not count as a difference.
                                          return aliasValue(name, entry.first) == entry.second;
                                      }) &&
                          std::all_of(absent.begin(), absent.end(), [&](const QString &key) {
                              return aliasValue(name, key).isEmpty();
                          });
        if (!same)
            m_sections[index] = newSection(name, entries);
        return;
    }
    // The last line may lack its end; the new section must not join it.
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i) {
        if (m_sections[i].lines.isEmpty())
            continue;
        QByteArray &last = m_sections[i].lines.last();
        if (!last.endsWith('\n'))
            last += m_lineEnd;
        break;
    }
    m_sections.append(newSection(name, entries));
}

void EngineConfig::setStandardAlias(const QString &name, const QString &path,
                                    const QString &driver) {
    setAlias(name, {{QStringLiteral("TYPE"), QStringLiteral("STANDARD")},
                    {QStringLiteral("PATH"), path},
                    {QStringLiteral("DEFAULT DRIVER"), driver}});
}

void EngineConfig::setServerAlias(const QString &name, const QString &host, const QString &port,
                                  const QString &database, const QString &user) {
    Entries entries{{QStringLiteral("TYPE"), QStringLiteral("POSTGRESQL")},
                    {QStringLiteral("DEFAULT DRIVER"), QStringLiteral("POSTGRESQL")}};
    const Entries optional{{QStringLiteral("HOST"), host},
                           {QStringLiteral("PORT"), port},
                           {QStringLiteral("DATABASE NAME"), database},
                           {QStringLiteral("USER NAME"), user}};
    // Empty values are not just skipped: their keys are passed on as absent, so that clearing the
    // port, say, makes an existing PORT line count as a difference and the section is rewritten
    // without it.
    QStringList absent;
    for (const auto &entry : optional) {
        if (entry.second.isEmpty())
            absent.append(entry.first);
        else
            entries.append(entry);
    }
    setAlias(name, entries, absent);
}

bool EngineConfig::removeAlias(const QString &name) {
    const int index = aliasSection(name);
    if (index < 0)
        return false;
    m_sections.removeAt(index);
    return true;
}

} // namespace florasta::engine
