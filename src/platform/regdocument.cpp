#include "regdocument.h"

#include "ansitext.h"
#include "registry.h"

#include <QSet>

#include <algorithm>

namespace florasta::platform {

namespace {

constexpr QByteArrayView Header = "REGEDIT4";

[[noreturn]] void fail(int line, const QString &what) {
    throw RegistryError(QStringLiteral("line %1: %2").arg(line).arg(what));
}

// One code unit at a time, so a folded name has the length of the name and its prefixes line up.
QString fold(QString text) {
    for (QChar &c : text)
        c = c.toLower();
    return text;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isBreak(char c) {
    return c == '\r' || c == '\n';
}

QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool endsWithBreak(QByteArrayView text) {
    return !text.isEmpty() && isBreak(text.back());
}

bool endsWithBlankLine(QByteArrayView text) {
    if (text.endsWith("\r\n"))
        text.chop(2);
    else if (endsWithBreak(text))
        text.chop(1);
    else
        return false;
    return text.isEmpty() || endsWithBreak(text);
}

// Physical lines split at CR, LF or CR LF; a zero byte makes the file invalid rather than ending
// it, so nothing after it can be lost by the next write.
class LineReader {
public:
    explicit LineReader(const QByteArray &bytes)
        : m_data(bytes.constData())
        , m_size(bytes.size()) {}

    qsizetype begin = 0, end = 0, next = 0; // the current line: content, and after its line end
    int number = 0;

    bool read() {
        if (m_pos >= m_size)
            return false;
        ++number;
        qsizetype i = m_pos;
        while (i < m_size && !isBreak(m_data[i]) && m_data[i] != '\0')
            ++i;
        if (i < m_size && m_data[i] == '\0')
            fail(number, QStringLiteral("the file holds a zero byte"));
        begin = m_pos;
        end = i;
        if (i + 1 < m_size && m_data[i] == '\r' && m_data[i + 1] == '\n')
            i += 2;
        else if (i < m_size)
            ++i;
        next = m_pos = i;
        return true;
    }

    QByteArrayView text() const { return trimmed(QByteArrayView(m_data + begin, end - begin)); }
    qsizetype offsetOf(QByteArrayView part) const { return part.data() - m_data; }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// A hex value's lines joined as one: each trimmed, the "\" that continues a line dropped.
QByteArray joinedData(QByteArrayView data) {
    QByteArray out;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype stop = start;
        while (stop < data.size() && !isBreak(data[stop]))
            ++stop;
        QByteArrayView part = trimmed(data.sliced(start, stop - start));
        if (stop < data.size() && part.endsWith('\\'))
            part.chop(1);
        out += part;
        if (stop + 1 < data.size() && data[stop] == '\r' && data[stop + 1] == '\n')
            ++stop;
        start = stop + 1;
    }
    return out;
}

QByteArray encoded(const QString &text) {
    QByteArray out;
    encodeAnsi(text, out); // names were checked before they got here
    return out;
}

} // namespace

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

RegDocument RegDocument::parse(const QByteArray &bytes, const QString &rootName) {
    RegDocument doc;
    doc.m_bytes = bytes;
    doc.m_root = rootName;
    LineReader line(bytes);
    bool eolSeen = false;
    int current = -1;
    while (line.read()) {
        if (!eolSeen && line.next > line.end) {
            doc.m_eol = bytes.mid(line.end, line.next - line.end);
            eolSeen = true;
        }
        const QByteArrayView text = line.text();
        if (text.isEmpty() || text.startsWith(';'))
            continue;
        if (!doc.m_headerSeen) {
            if (text != Header)
                fail(line.number, QStringLiteral("the file does not start with \"REGEDIT4\""));
            doc.m_headerSeen = true;
            continue;
        }
        if (text.startsWith('[')) {
            if (!text.endsWith(']'))
                fail(line.number, QStringLiteral("a key line must end with \"]\""));
            const QString full = decodeAnsi(text.sliced(1, text.size() - 2).toByteArray());
            if (full.startsWith(u'-'))
                fail(line.number, QStringLiteral("deleting keys is not supported here"));
            QString path;
            if (!sameName(full, rootName)) {
                if (!full.startsWith(rootName + u'\\', Qt::CaseInsensitive))
                    fail(
                        line.number,
                        QStringLiteral("the key \"%1\" does not belong to %2").arg(full, rootName));
                path = full.mid(rootName.size() + 1);
            }
            const auto [at, added] = doc.m_index.try_emplace(fold(path), int(doc.m_keys.size()));
            if (added)
                doc.m_keys.push_back(Key{path, {}, -1});
            current = at->second;
            doc.m_keys[current].appendAt = line.next;
            continue;
        }
        if (current < 0)
            fail(line.number, QStringLiteral("a value stands before any key"));

        Entry entry;
        entry.begin = line.begin;
        entry.nameBegin = line.offsetOf(text);
        qsizetype pos = 0;
        if (text.startsWith('@')) {
            pos = 1;
        } else if (text.startsWith('"')) {
            bool closed = false;
            entry.nameRead = skipQuoted(text, pos, &closed);
            if (!closed)
                fail(line.number, QStringLiteral("a value name has no closing quote"));
        } else {
            fail(line.number, QStringLiteral("a line must be a key in brackets, a value, a "
                                             "comment or blank"));
        }
        if (pos >= text.size() || text.at(pos) != '=')
            fail(line.number, QStringLiteral("a value name must be followed by \"=\""));
        entry.nameEnd = entry.nameBegin + pos;
        const QByteArrayView data = text.sliced(pos + 1);
        const RegDataForm form = dataForm(data);
        if (form == RegDataForm::Unknown)
            fail(line.number, QStringLiteral("a value must be a quoted text, dword: or hex:"));
        entry.dataBegin = line.offsetOf(data);
        // Only a hex value goes on over lines ending in "\"; a quoted path may end in one.
        if (form == RegDataForm::Hex)
            while (line.text().endsWith('\\') && line.read()) {
            }
        entry.dataEnd = line.end;
        entry.end = line.next;
        doc.m_keys[current].entries.push_back(int(doc.m_entries.size()));
        doc.m_keys[current].appendAt = line.next;
        doc.m_entries.push_back(entry);
    }
    return doc;
}

int RegDocument::findKey(const QString &path) const {
    const auto it = m_index.find(fold(path));
    return it == m_index.end() ? -1 : it->second;
}

int RegDocument::lastEntry(const Key &key, const QString &name) const {
    // Imported twice, a value keeps what the later line says.
    for (auto it = key.entries.rbegin(); it != key.entries.rend(); ++it) {
        const Entry &e = m_entries[std::size_t(*it)];
        if (!e.removed && e.nameRead && sameName(entryName(e), name))
            return *it;
    }
    return -1;
}

QString RegDocument::entryName(const Entry &entry) const {
    if (entry.written >= 0)
        return m_written[std::size_t(entry.written)].name;
    const QByteArrayView stored(m_bytes.constData() + entry.nameBegin,
                                entry.nameEnd - entry.nameBegin);
    qsizetype pos = 0;
    return stored == "@" ? QString() : decodeQuoted(stored, pos).value_or(QString());
}

std::optional<RegValue> RegDocument::read(const Entry &entry) const {
    if (entry.written >= 0)
        return m_written[std::size_t(entry.written)];
    const QByteArrayView data(m_bytes.constData() + entry.dataBegin,
                              entry.dataEnd - entry.dataBegin);
    std::optional<RegValue> v = data.contains('\r') || data.contains('\n')
                                    ? decodeValueData(joinedData(data))
                                    : decodeValueData(data);
    if (v)
        v->name = entryName(entry);
    return v;
}

bool RegDocument::keyExists(const QString &path) const {
    if (path.isEmpty() || findKey(path) >= 0)
        return true;
    const QString prefix = fold(path) + u'\\';
    const auto it = m_index.lower_bound(prefix);
    return it != m_index.end() && it->first.startsWith(prefix);
}

QStringList RegDocument::subKeyNames(const QString &path) const {
    QStringList names;
    QSet<QString> seen;
    const QString prefix = path.isEmpty() ? QString() : fold(path) + u'\\';
    for (auto it = m_index.lower_bound(prefix); it != m_index.end(); ++it) {
        if (!it->first.startsWith(prefix))
            break;
        const QString &full = m_keys[std::size_t(it->second)].path;
        const qsizetype slash = full.indexOf(u'\\', prefix.size());
        const QString name = full.mid(prefix.size(), slash < 0 ? -1 : slash - prefix.size());
        if (!name.isEmpty() && !seen.contains(fold(name))) {
            seen.insert(fold(name));
            names.append(name);
        }
    }
    return names;
}

QList<RegValue> RegDocument::values(const QString &path) const {
    const int k = findKey(path);
    if (k < 0)
        return {};
    QHash<QString, qsizetype> positions;
    std::vector<int> effective;
    for (const int index : m_keys[std::size_t(k)].entries) {
        const Entry &e = m_entries[std::size_t(index)];
        if (e.removed || !e.nameRead)
            continue;
        const QString folded = fold(entryName(e));
        if (const auto slot = positions.constFind(folded); slot != positions.cend()) {
            effective[std::size_t(*slot)] = index;
        } else {
            positions.insert(folded, qsizetype(effective.size()));
            effective.push_back(index);
        }
    }
    QList<RegValue> result;
    for (const int index : effective)
        if (auto v = read(m_entries[std::size_t(index)]))
            result.append(std::move(*v));
    return result;
}

std::optional<RegValue> RegDocument::value(const QString &path, const QString &name) const {
    const int k = findKey(path);
    if (k < 0)
        return std::nullopt;
    const int index = lastEntry(m_keys[std::size_t(k)], name);
    return index < 0 ? std::nullopt : read(m_entries[std::size_t(index)]);
}

QString RegDocument::spelling(const QString &path) const {
    // A key that a sub-key already implies keeps the letter case the file gives it; the nearest
    // relatives of a path in sorted order share the longest part of it.
    const QString folded = fold(path);
    qsizetype best = 0;
    QString from;
    auto consider = [&](std::map<QString, int>::const_iterator it) {
        if (it == m_index.end())
            return;
        const QString &other = it->first;
        qsizetype n = 0;
        while (n < folded.size() && n < other.size() && folded.at(n) == other.at(n))
            ++n;
        while (n > 0 && !((n == folded.size() || folded.at(n) == u'\\') &&
                          (n == other.size() || other.at(n) == u'\\')))
            --n;
        if (n > best) {
            best = n;
            from = m_keys[std::size_t(it->second)].path;
        }
    };
    const auto at = m_index.lower_bound(folded);
    consider(at);
    if (at != m_index.begin())
        consider(std::prev(at));
    consider(m_index.lower_bound(folded + u'\\'));
    return best == 0 ? path : from.left(best) + path.mid(best);
}

void RegDocument::ensureKey(const QString &path) {
    if (findKey(path) >= 0)
        return;
    const int k = int(m_keys.size());
    m_keys.push_back(Key{spelling(path), {}, -1});
    m_index.emplace(fold(path), k);
    m_newKeys.push_back(k);
    m_changed = true;
}

bool RegDocument::setValue(const QString &path, const RegValue &v) {
    ensureKey(path);
    Key &key = m_keys[std::size_t(findKey(path))];
    RegValue stored = v;
    int index = lastEntry(key, v.name);
    if (index >= 0) {
        const Entry &e = m_entries[std::size_t(index)];
        const auto old = read(e);
        if (old && old->sameContent(v))
            return false;
        stored.name = entryName(e); // the name keeps the spelling it has
    } else {
        index = int(m_entries.size());
        key.entries.push_back(index);
        m_entries.emplace_back();
    }
    Entry &e = m_entries[std::size_t(index)];
    if (e.written < 0) {
        e.written = int(m_written.size());
        m_written.push_back(std::move(stored));
    } else {
        m_written[std::size_t(e.written)] = std::move(stored);
    }
    m_changed = true;
    return true;
}

bool RegDocument::removeValue(const QString &path, const QString &name) {
    const int k = findKey(path);
    if (k < 0)
        return false;
    bool removed = false;
    for (const int index : m_keys[std::size_t(k)].entries) {
        Entry &e = m_entries[std::size_t(index)];
        if (!e.removed && e.nameRead && sameName(entryName(e), name))
            e.removed = removed = true;
    }
    m_changed = m_changed || removed;
    return removed;
}

QByteArray RegDocument::entryLine(const Entry &entry) const {
    const RegValue &v = m_written[std::size_t(entry.written)];
    const QByteArray name = encodeValueName(v.name);
    return name + '=' + encodeValueData(v, name.size() + 1, m_eol);
}

QByteArray RegDocument::serialize() const {
    if (!m_changed)
        return m_bytes;
    struct Splice {
        qsizetype from, to;
        QByteArray bytes;
    };
    std::vector<Splice> splices;
    for (const Entry &e : m_entries) {
        if (e.begin < 0)
            continue;
        if (e.removed)
            splices.push_back({e.begin, e.end, {}});
        else if (e.written >= 0)
            splices.push_back(
                {e.dataBegin, e.dataEnd,
                 encodeValueData(m_written[std::size_t(e.written)], e.dataBegin - e.begin, m_eol)});
    }
    for (const Key &key : m_keys) {
        if (key.appendAt < 0)
            continue;
        QByteArray added;
        for (const int index : key.entries) {
            const Entry &e = m_entries[std::size_t(index)];
            if (e.begin < 0 && !e.removed)
                added += entryLine(e) + m_eol;
        }
        if (added.isEmpty())
            continue;
        if (!endsWithBreak(QByteArrayView(m_bytes).first(key.appendAt)))
            added.prepend(m_eol);
        splices.push_back({key.appendAt, key.appendAt, added});
    }
    // An added value goes after the line it follows, before a removal that starts there.
    std::stable_sort(splices.begin(), splices.end(), [](const Splice &a, const Splice &b) {
        return a.from != b.from ? a.from < b.from : (a.from == a.to) > (b.from == b.to);
    });

    QByteArray out;
    out.reserve(m_bytes.size() + 1024);
    qsizetype cursor = 0;
    for (const Splice &s : splices) {
        out.append(m_bytes.constData() + cursor, s.from - cursor);
        out += s.bytes;
        cursor = s.to;
    }
    out.append(m_bytes.constData() + cursor, m_bytes.size() - cursor);

    if (!m_newKeys.empty() && !m_headerSeen) {
        if (!out.isEmpty() && !endsWithBreak(out))
            out += m_eol;
        out += Header.toByteArray() + m_eol;
    }
    for (const int k : m_newKeys) {
        const Key &key = m_keys[std::size_t(k)];
        if (!endsWithBreak(out))
            out += m_eol;
        if (!endsWithBlankLine(out))
            out += m_eol;
        out += '[' + encoded(key.path.isEmpty() ? m_root : m_root + u'\\' + key.path) + ']' + m_eol;
        for (const int index : key.entries)
            if (!m_entries[std::size_t(index)].removed)
                out += entryLine(m_entries[std::size_t(index)]) + m_eol;
    }
    return out;
}

} // namespace florasta::platform
