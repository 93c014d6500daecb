/*
 * Checks a whole REGEDIT4 file line by line and notes where each key's lines lie, then reads a
 * key's values on first use. Both passes share readEntry, the first for its checks and the second
 * for the offsets it returns. Each key line opens a section, and the sections of a repeated key
 * are chained so that its values are later read in file order. All positions are offsets into
 * m_bytes, which must therefore stay unchanged.
 */
#include "regdocument.h"

#include "ansitext.h"
#include "reglinereader.h"

#include <QVarLengthArray>

namespace florasta::platform {

namespace {

// Whether `key` is the root key `root` (any letter case), or with `below`, a key under it.
bool isRoot(QByteArrayView key, QByteArrayView root, bool below) {
    const qsizetype size = root.size();
    // The size test comes first so that key[size] stays in range. Under the root "ROOT", "root\A"
    // counts as below it, while "ROOTS" is neither the root nor below it.
    if (below ? key.size() <= size || key[size] != '\\' : key.size() != size)
        return false;
    return qstrnicmp(key.data(), size, root.data(), size) == 0;
}

} // namespace

RegDocument RegDocument::parse(const QByteArray &bytes, const QString &rootName) {
    RegDocument doc;
    doc.m_bytes = bytes;
    doc.m_root = rootName;
    RegLineReader line(bytes, 0, bytes.indexOf('\0'));
    const QByteArray root = rootName.toLatin1();
    const auto &fold = foldedAnsiTable();
    QVarLengthArray<char16_t, 256> folded;
    bool eolSeen = false;
    int current = -1;
    while (line.read()) {
        // A last line without a line end has next equal to end and cannot supply one.
        if (!eolSeen && line.next > line.end) {
            doc.m_eol = bytes.mid(line.end, line.next - line.end);
            eolSeen = true;
        }
        const QByteArrayView text = line.text();
        if (text.isEmpty() || text.startsWith(';'))
            continue;
        if (!doc.m_headerSeen) {
            if (text != RegHeader)
                line.fail(QStringLiteral("the file does not start with \"REGEDIT4\""));
            doc.m_headerSeen = true;
            continue;
        }
        if (text.startsWith('[')) {
            if (!text.endsWith(']'))
                line.fail(QStringLiteral("a key line must end with \"]\""));
            const QByteArrayView full = text.sliced(1, text.size() - 2);
            if (full.startsWith('-'))
                line.fail(QStringLiteral("deleting keys is not supported here"));
            // An empty view at the end of the name, so that the root key itself still gets a valid
            // offset with length 0.
            QByteArrayView path = full.sliced(full.size());
            if (!isRoot(full, root, false)) {
                if (!isRoot(full, root, true))
                    line.fail(QStringLiteral("the key \"%1\" does not belong to %2")
                                  .arg(decodeAnsi(full), rootName));
                path = full.sliced(root.size() + 1);
            }
            // Only a path's folded form is made, on the stack: a large file holds many keys.
            folded.resize(path.size());
            for (qsizetype i = 0; i < path.size(); ++i)
                folded[i] = fold[uchar(path[i])];
            const QStringView foldedPath(folded.constData(), folded.size());
            const quint32 hash = RegKeyIndex::hashOf(foldedPath);
            current = doc.findKey(foldedPath, hash);
            const int section = int(doc.m_sections.size());
            doc.m_sections.push_back(Section{line.next});
            // With key lines A, B, A the sections are 0, 1 and 2: the second A finds the existing
            // key and links section 0 to 2. The link has to be set before lastSection moves on.
            if (current < 0) {
                current = int(doc.m_keys.size());
                doc.m_index.insert(hash, current);
                Key &key = doc.m_keys.emplace_back();
                key.pathBegin = line.offsetOf(path);
                key.pathEnd = key.pathBegin + path.size();
                key.firstSection = section;
            } else {
                doc.m_sections[std::size_t(doc.m_keys[std::size_t(current)].lastSection)].next =
                    section;
            }
            doc.m_keys[std::size_t(current)].lastSection = section;
            // Moved on by key and value lines but not by blanks or comments, so added values go
            // right after the key's last value, ahead of any blank line before the next key.
            doc.m_keys[std::size_t(current)].appendAt = line.next;
            continue;
        }
        if (current < 0)
            line.fail(QStringLiteral("a value stands before any key"));
        // The offsets are dropped here; the call checks the line and moves the reader past its
        // continuation lines.
        if (readEntry(line, text).openEnd)
            doc.m_endsOpen = true;
        doc.m_keys[std::size_t(current)].appendAt = line.next;
    }
    return doc;
}

// Start offsets are taken before the continuation loop moves the reader, end offsets after it. For
// "Size"=dword:1 the quoted name takes 6 bytes, so pos is 6 at the "=" and the data starts at 7.
RegDocument::Entry RegDocument::readEntry(RegLineReader &line, QByteArrayView text) {
    Entry entry;
    entry.begin = line.begin;
    entry.nameBegin = line.offsetOf(text);
    qsizetype pos = 0;
    if (text.startsWith('@')) {
        pos = 1;
    } else if (text.startsWith('"')) {
        bool closed = false;
        // An escape that cannot be read only marks the name; a missing closing quote rejects the
        // file.
        entry.nameRead = skipQuoted(text, pos, &closed);
        if (!closed)
            line.fail(QStringLiteral("a value name has no closing quote"));
    } else {
        line.fail(QStringLiteral("a line must be a key in brackets, a value, a comment or blank"));
    }
    if (pos >= text.size() || text.at(pos) != '=')
        line.fail(QStringLiteral("a value name must be followed by \"=\""));
    entry.nameEnd = entry.nameBegin + pos;
    const QByteArrayView data = text.sliced(pos + 1);
    const RegDataForm form = dataForm(data);
    if (form == RegDataForm::Unknown)
        line.fail(QStringLiteral("a value must be a quoted text, dword: or hex:"));
    entry.dataBegin = line.offsetOf(data);
    // Only a hex value goes on over lines ending in "\"; a quoted path may end in one.
    if (form == RegDataForm::Hex) {
        // The loop ends at a line without "\" or at the end of the file; only in the second case
        // is the value still open.
        while (line.text().endsWith('\\') && line.read()) {
        }
        entry.openEnd = line.text().endsWith('\\');
    }
    entry.dataEnd = line.end;
    entry.end = line.next;
    return entry;
}

// May grow m_entries, so no reference to an Entry may be held across a call for a key not yet
// read. The returned list belongs to the key and grows when setValue adds a value.
const std::vector<int> &RegDocument::entriesOf(int k) const {
    const Key &key = m_keys[std::size_t(k)];
    if (key.entriesRead)
        return key.entries;
    key.entriesRead = true;
    // The file was checked as a whole when it was read, so its lines read here as they did then.
    for (int s = key.firstSection; s >= 0; s = m_sections[std::size_t(s)].next) {
        RegLineReader line(m_bytes, m_sections[std::size_t(s)].begin, -1);
        while (line.read()) {
            const QByteArrayView text = line.text();
            if (text.isEmpty() || text.startsWith(';'))
                continue;
            // A section records only its start, so the next key line marks its end.
            if (text.startsWith('['))
                break;
            const Entry entry = readEntry(line, text);
            if (entry.openEnd)
                m_openEntry = int(m_entries.size());
            // The index is taken before the push and so names the entry about to be added.
            key.entries.push_back(int(m_entries.size()));
            m_entries.push_back(entry);
        }
    }
    return key.entries;
}

} // namespace florasta::platform
