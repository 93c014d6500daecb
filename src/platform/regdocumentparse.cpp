#include "regdocument.h"

#include "ansitext.h"
#include "registry.h"

namespace florasta::platform {

namespace {

[[noreturn]] void fail(int line, const QString &what) {
    throw RegistryError(QStringLiteral("line %1: %2").arg(line).arg(what));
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
        while (i < m_size && !isLineBreak(m_data[i]) && m_data[i] != '\0')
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

    QByteArrayView text() const {
        return trimmedBlanks(QByteArrayView(m_data + begin, end - begin));
    }
    qsizetype offsetOf(QByteArrayView part) const { return part.data() - m_data; }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};
// Whether `key` is the root key `root` (any letter case), or with `below`, a key under it.
bool isRoot(QByteArrayView key, QByteArrayView root, bool below) {
    const qsizetype size = root.size();
    if (below ? key.size() <= size || key[size] != '\\' : key.size() != size)
        return false;
    return qstrnicmp(key.data(), size, root.data(), size) == 0;
}

} // namespace

RegDocument RegDocument::parse(const QByteArray &bytes, const QString &rootName) {
    RegDocument doc;
    doc.m_bytes = bytes;
    doc.m_root = rootName;
    LineReader line(bytes);
    const QByteArray root = rootName.toLatin1();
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
            if (text != RegHeader)
                fail(line.number, QStringLiteral("the file does not start with \"REGEDIT4\""));
            doc.m_headerSeen = true;
            continue;
        }
        if (text.startsWith('[')) {
            if (!text.endsWith(']'))
                fail(line.number, QStringLiteral("a key line must end with \"]\""));
            const QByteArrayView full = text.sliced(1, text.size() - 2);
            if (full.startsWith('-'))
                fail(line.number, QStringLiteral("deleting keys is not supported here"));
            // Only the path below the root is decoded: a large file holds many keys.
            QString path;
            if (!isRoot(full, root, false)) {
                if (!isRoot(full, root, true))
                    fail(line.number, QStringLiteral("the key \"%1\" does not belong to %2")
                                          .arg(decodeAnsi(full), rootName));
                path = decodeAnsi(full.sliced(root.size() + 1));
            }
            const QString folded = foldedName(path);
            current = doc.m_index.value(folded, -1);
            if (current < 0) {
                current = int(doc.m_keys.size());
                doc.m_index.insert(folded, current);
                doc.m_keys.push_back(Key{path, {}, -1});
            }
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
        if (form == RegDataForm::Hex) {
            while (line.text().endsWith('\\') && line.read()) {
            }
            if (line.text().endsWith('\\')) {
                entry.openEnd = true;
                doc.m_openEntry = int(doc.m_entries.size());
            }
        }
        entry.dataEnd = line.end;
        entry.end = line.next;
        doc.m_keys[current].entries.push_back(int(doc.m_entries.size()));
        doc.m_keys[current].appendAt = line.next;
        doc.m_entries.push_back(entry);
    }
    return doc;
}
} // namespace florasta::platform
