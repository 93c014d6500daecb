#pragma once

#include "regdocumentvalues.h"
#include "regkeyindex.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace florasta::platform {

class RegLineReader;

// One root key's REGEDIT4 file, kept as the bytes it was read from. A change replaces only the
// lines of the value it writes and adds the key lines it needs; every other byte (comments,
// blank lines, line ends, hex digits' case, values the reader does not understand) is written
// back as it was. Key and value names compare without regard to letter case.
//
// A key exists when the file has its line, a change created it, or it is the parent of such a
// key; parents are never written out on their own. Values keep their stored order, because some
// callers visit them in that order. Reading is linear in the file's size and checks every line,
// but keeps only where each key's lines lie: a key's values are found when first asked for, and
// each value's data is decoded only when it is asked for.
class RegDocument {
public:
    // Raises RegistryError "line N: ..." when the bytes are not a REGEDIT4 file of `rootName`
    // (a zero byte, a missing header, a key line that does not close or belongs to another root,
    // a line that is neither a key, a value, a comment nor blank).
    static RegDocument parse(const QByteArray &bytes, const QString &rootName);

    // The file with this document's changes.
    QByteArray serialize() const;
    bool changed() const { return m_changed; }

    bool keyExists(const QString &path) const;
    QStringList subKeyNames(const QString &path) const;
    // The readable values of the key, each name once, in stored order.
    QList<RegValue> values(const QString &path) const;
    // Nothing when the key or value is absent or its data cannot be read.
    std::optional<RegValue> value(const QString &path, const QString &name) const;

    // Adds the key's line unless the file has it. Names must be storable
    // (unstorableNameReason).
    void ensureKey(const QString &path);
    // Returns false when the value already held exactly this.
    bool setValue(const QString &path, const RegValue &v);
    bool removeValue(const QString &path, const QString &name);

private:
    // Plain offsets, so that a file of many values reads without building a string for each.
    struct Entry {
        qsizetype begin = -1;     // first byte of its first line; -1 for a value a change added
        qsizetype nameBegin = -1; // the name as stored: "@" or the quoted name
        qsizetype nameEnd = -1;
        qsizetype dataBegin = -1; // after "="
        qsizetype dataEnd = -1;   // before the last line's line end
        qsizetype end = -1;       // after the last line's line end
        int written = -1;         // index into m_written: the value a change gave it
        bool nameRead = true;     // false: the name holds an escape the reader does not know
        bool removed = false;
        bool openEnd = false; // the file ends inside its continuation: a "\" ends its last line
    };
    // The lines after one of a key's key lines, up to the next key line.
    struct Section {
        qsizetype begin;
        int next = -1; // the key's next section
    };
    struct Key {
        // The path below the root as the file first spells it, or for a key a change added, -1
        // and its index into m_addedPaths.
        qsizetype pathBegin = -1, pathEnd = -1;
        int added = -1;
        int firstSection = -1, lastSection = -1;
        qsizetype appendAt = -1; // where added values go; -1 for a key a change added
        // Its values, read from its sections when first asked: a file is read without them.
        mutable std::vector<int> entries;
        mutable bool entriesRead = false;
    };

    // Checks the value line the reader stands on, with its continuation lines, and says where
    // its parts lie.
    static Entry readEntry(RegLineReader &line, QByteArrayView text);
    const std::vector<int> &entriesOf(int key) const;
    int findKey(const QString &path) const;
    int findKey(QStringView folded, quint32 hash) const;
    bool samePath(const Key &key, QStringView folded) const;
    QString pathOf(const Key &key) const;
    QString foldedPathOf(const Key &key) const;
    int lastEntry(int key, const QString &name) const;
    QString entryName(const Entry &entry) const;
    std::optional<RegValue> read(const Entry &entry) const;
    QString spelling(const QString &path) const;
    QByteArray entryLine(const Entry &entry) const;
    // Whether the file still ends inside a hex value's continuation once the changes are made.
    bool endsInContinuation() const;

    QByteArray m_bytes;
    QString m_root;
    QByteArray m_eol = "\r\n"; // the file's first line end; new lines use it
    bool m_headerSeen = false;
    bool m_changed = false;
    bool m_endsOpen = false; // the file ends inside a hex value's continuation
    mutable std::vector<Entry> m_entries;
    std::vector<RegValue> m_written;
    std::vector<Key> m_keys;
    std::vector<Section> m_sections;
    std::vector<QString> m_addedPaths;
    using SortedKeys = std::vector<std::pair<QString, int>>;
    // The folded paths in order, for the questions about a path's relatives; made when first
    // asked, as reading a file needs only the exact paths.
    const SortedKeys &sortedKeys() const;
    static SortedKeys::const_iterator lowerBound(const SortedKeys &keys, const QString &folded);

    RegKeyIndex m_index; // folded path -> key
    mutable std::optional<SortedKeys> m_sorted;
    std::vector<int> m_newKeys;
    mutable int m_openEntry = -1; // the entry whose continuation the file ends inside, once read
};

bool sameName(const QString &a, const QString &b);

} // namespace florasta::platform
