/*
 * Answers questions about a parsed registry file and records changes to it without altering the
 * bytes it came from. Exact paths go through the hash index; questions about parents and children
 * use a sorted list of folded paths, built on demand and dropped when a key is added. Keys and
 * entries refer to each other by position in vectors, so entries are marked as removed and not
 * erased. A changed value lives in m_written and from then on hides the bytes its entry points at.
 */
#include "regdocument.h"

#include "ansitext.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace florasta::platform {

namespace {

// A hex value's lines joined as one: each trimmed, the "\" that continues a line dropped.
QByteArray joinedData(QByteArrayView data) {
    // "hex:01,\" followed by "  02" becomes "hex:01,02". The last piece has no line break after
    // it, so a "\" at its end is kept.
    QByteArray out;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype stop = start;
        while (stop < data.size() && !isLineBreak(data[stop]))
            ++stop;
        QByteArrayView part = trimmedBlanks(data.sliced(start, stop - start));
        if (stop < data.size() && part.endsWith('\\'))
            part.chop(1);
        out += part;
        if (stop + 1 < data.size() && data[stop] == '\r' && data[stop + 1] == '\n')
            ++stop;
        start = stop + 1;
    }
    return out;
}

} // namespace

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int RegDocument::findKey(const QString &path) const {
    const QString folded = foldedName(path);
    return findKey(folded, RegKeyIndex::hashOf(folded));
}

int RegDocument::findKey(QStringView folded, quint32 hash) const {
    // Different paths can share a hash, so each candidate's path is compared as well.
    return m_index.find(hash, [&](int k) { return samePath(m_keys[std::size_t(k)], folded); });
}

bool RegDocument::samePath(const Key &key, QStringView folded) const {
    if (key.added >= 0)
        return foldedName(m_addedPaths[std::size_t(key.added)]) == folded;
    // One byte decodes to one character, so paths of different length cannot match. The bytes are
    // then folded one at a time through the table, which spares building a string for each
    // candidate.
    if (key.pathEnd - key.pathBegin != folded.size())
        return false;
    const auto &fold = foldedAnsiTable();
    const char *path = m_bytes.constData() + key.pathBegin;
    for (qsizetype i = 0; i < folded.size(); ++i)
        if (fold[uchar(path[i])] != folded[i].unicode())
            return false;
    return true;
}

QString RegDocument::pathOf(const Key &key) const {
    if (key.added >= 0)
        return m_addedPaths[std::size_t(key.added)];
    return decodeAnsi(QByteArrayView(m_bytes).sliced(key.pathBegin, key.pathEnd - key.pathBegin));
}

QString RegDocument::foldedPathOf(const Key &key) const {
    if (key.added >= 0)
        return foldedName(m_addedPaths[std::size_t(key.added)]);
    const auto &fold = foldedAnsiTable();
    QString folded(key.pathEnd - key.pathBegin, Qt::Uninitialized);
    const char *path = m_bytes.constData() + key.pathBegin;
    for (qsizetype i = 0; i < folded.size(); ++i)
        folded[i] = QChar(fold[uchar(path[i])]);
    return folded;
}

// The reference is good only until ensureKey adds a key, which drops the cached list.
const RegDocument::SortedKeys &RegDocument::sortedKeys() const {
    if (!m_sorted) {
        SortedKeys keys;
        keys.reserve(m_keys.size());
        for (std::size_t k = 0; k < m_keys.size(); ++k)
            keys.emplace_back(foldedPathOf(m_keys[k]), int(k));
        std::sort(keys.begin(), keys.end());
        m_sorted = std::move(keys);
    }
    return *m_sorted;
}

RegDocument::SortedKeys::const_iterator RegDocument::lowerBound(const SortedKeys &keys,
                                                                const QString &folded) {
    return std::lower_bound(
        keys.begin(), keys.end(), folded,
        [](const auto &entry, const QString &key) { return entry.first < key; });
}

// Entries whose name could not be read are passed over, because entryName gives an empty string
// for them and they would pass for the default value. Returns an index into m_entries, or -1.
int RegDocument::lastEntry(int key, const QString &name) const {
    // Imported twice, a value keeps what the later line says.
    const std::vector<int> &entries = entriesOf(key);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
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
    // A stored "@" is the key's default value, whose name is the empty string.
    return stored == "@" ? QString() : decodeQuoted(stored, pos).value_or(QString());
}

std::optional<RegValue> RegDocument::read(const Entry &entry) const {
    if (entry.written >= 0)
        return m_written[std::size_t(entry.written)];
    QByteArrayView data(m_bytes.constData() + entry.dataBegin, entry.dataEnd - entry.dataBegin);
    // A continuation that nothing follows ends the value, as it would before a blank line.
    if (entry.openEnd)
        data = trimmedBlanks(data).chopped(1);
    // Only data spread over several lines needs joining; the rest is decoded straight from the
    // file's bytes.
    std::optional<RegValue> v = data.contains('\r') || data.contains('\n')
                                    ? decodeValueData(joinedData(data))
                                    : decodeValueData(data);
    if (v)
        v->name = entryName(entry);
    return v;
}

bool RegDocument::keyExists(const QString &path) const {
    // The empty path is the root key, which exists even in a file without keys.
    if (path.isEmpty() || findKey(path) >= 0)
        return true;
    // A parent without a line of its own is found through its descendants: with only "A\B\C" in
    // the file, the first path not below "A\B\" starts with it, so "A\B" exists. The added "\"
    // keeps "A\BC" from counting.
    const QString prefix = foldedName(path) + u'\\';
    const SortedKeys &keys = sortedKeys();
    const auto it = lowerBound(keys, prefix);
    return it != keys.end() && it->first.startsWith(prefix);
}

QStringList RegDocument::subKeyNames(const QString &path) const {
    QStringList names;
    // A set is needed because one child's paths need not be neighbours: "A-B" sorts between "A"
    // and "A\C", as "-" comes before "\".
    QSet<QString> seen;
    const QString prefix = path.isEmpty() ? QString() : foldedName(path) + u'\\';
    const SortedKeys &keys = sortedKeys();
    for (auto it = lowerBound(keys, prefix); it != keys.end(); ++it) {
        if (!it->first.startsWith(prefix))
            break;
        const QString full = pathOf(m_keys[std::size_t(it->second)]);
        // For the path "Soft" and the key "Soft\Lists\One" the prefix is 5 long and the next "\"
        // is at 10, so the name is the 5 characters "Lists". The prefix length is used on the
        // unfolded path, which relies on folding keeping lengths. The root's own empty path yields
        // an empty name and is skipped.
        const qsizetype slash = full.indexOf(u'\\', prefix.size());
        const QString name = full.mid(prefix.size(), slash < 0 ? -1 : slash - prefix.size());
        if (!name.isEmpty() && !seen.contains(foldedName(name))) {
            seen.insert(foldedName(name));
            names.append(name);
        }
    }
    return names;
}

QList<RegValue> RegDocument::values(const QString &path) const {
    const int k = findKey(path);
    if (k < 0)
        return {};
    // Maps each folded name to its place in the result. A repeated name replaces the entry but
    // keeps the first one's place: a=1, b=2, a=3 gives a=3, b=2. Data is decoded only after that,
    // so an unreadable last entry leaves the name out and does not bring the earlier one back.
    QHash<QString, qsizetype> positions;
    std::vector<int> effective;
    for (const int index : entriesOf(k)) {
        const Entry &e = m_entries[std::size_t(index)];
        if (e.removed || !e.nameRead)
            continue;
        const QString folded = foldedName(entryName(e));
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
    const int index = lastEntry(k, name);
    return index < 0 ? std::nullopt : read(m_entries[std::size_t(index)]);
}

QString RegDocument::spelling(const QString &path) const {
    // A key that a sub-key already implies keeps the letter case the file gives it; the nearest
    // relatives of a path in sorted order share the longest part of it.
    const QString folded = foldedName(path);
    qsizetype best = 0;
    QString from;
    const SortedKeys &keys = sortedKeys();
    auto consider = [&](SortedKeys::const_iterator it) {
        if (it == keys.end())
            return;
        const QString &other = it->first;
        qsizetype n = 0;
        while (n < folded.size() && n < other.size() && folded.at(n) == other.at(n))
            ++n;
        // The match is cut back until it ends at a whole path part in both. "soft\lists\new" and
        // "Soft\Lists\Old" agree for 11 characters when folded, which shrinks to 10, so the result
        // is "Soft\Lists\new".
        while (n > 0 && !((n == folded.size() || folded.at(n) == u'\\') &&
                          (n == other.size() || other.at(n) == u'\\')))
            --n;
        if (n > best) {
            best = n;
            from = pathOf(m_keys[std::size_t(it->second)]);
        }
    };
    const auto at = lowerBound(keys, folded);
    consider(at);
    if (at != keys.begin())
        consider(std::prev(at));
    // The entry at the path itself can be a mere lookalike: for "a", the list may hold "a-b"
    // before "a\c", and only this search reaches the real child.
    consider(lowerBound(keys, folded + u'\\'));
    return best == 0 ? path : from.left(best) + path.mid(best);
}

void RegDocument::ensureKey(const QString &path) {
    if (findKey(path) >= 0)
        return;
    // Spelled before the key is added: its relatives in the file decide.
    m_addedPaths.push_back(spelling(path));
    const int k = int(m_keys.size());
    Key &key = m_keys.emplace_back();
    key.added = int(m_addedPaths.size()) - 1;
    // An added key has no lines in the file, so entriesOf must not look for any.
    key.entriesRead = true;
    m_index.insert(RegKeyIndex::hashOf(foldedName(path)), k);
    // The sorted list lacks the new key and has to be rebuilt at the next question.
    m_sorted.reset();
    m_newKeys.push_back(k);
    m_changed = true;
}

bool RegDocument::setValue(const QString &path, const RegValue &v) {
    ensureKey(path);
    const int k = findKey(path);
    RegValue stored = v;
    // This also loads the key's entries from the file, so a new one pushed below lands after them.
    int index = lastEntry(k, v.name);
    if (index >= 0) {
        const Entry &e = m_entries[std::size_t(index)];
        // Old data that cannot be read gives nothing here and is therefore overwritten.
        const auto old = read(e);
        if (old && old->sameContent(v))
            return false;
        stored.name = entryName(e); // the name keeps the spelling it has
    } else {
        index = int(m_entries.size());
        m_keys[std::size_t(k)].entries.push_back(index);
        m_entries.emplace_back();
    }
    // Looked up afresh, since emplace_back may have moved the entries. A value written before
    // reuses its slot in m_written.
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
    // Every entry of that name is marked, since sparing an earlier duplicate would make the old
    // value visible again.
    for (const int index : entriesOf(k)) {
        Entry &e = m_entries[std::size_t(index)];
        if (!e.removed && e.nameRead && sameName(entryName(e), name))
            e.removed = removed = true;
    }
    m_changed = m_changed || removed;
    return removed;
}

} // namespace florasta::platform
