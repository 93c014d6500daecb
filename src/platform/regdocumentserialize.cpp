#include "regdocument.h"

#include "ansitext.h"

#include <algorithm>

namespace florasta::platform {

namespace {

bool endsWithBreak(QByteArrayView text) {
    return !text.isEmpty() && isLineBreak(text.back());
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

QByteArray encoded(const QString &text) {
    QByteArray out;
    encodeAnsi(text, out); // names were checked before they got here
    return out;
}

} // namespace

QByteArray RegDocument::entryLine(const Entry &entry) const {
    const RegValue &v = m_written[std::size_t(entry.written)];
    const QByteArray name = encodeValueName(v.name);
    return name + '=' + encodeValueData(v, name.size() + 1, m_eol);
}

bool RegDocument::endsInContinuation() const {
    if (!m_endsOpen)
        return false;
    if (m_openEntry < 0) // its key's values were never read, so nothing changed it
        return true;
    const Entry &e = m_entries[std::size_t(m_openEntry)];
    return !e.removed && e.written < 0; // a rewritten value ends where its new text does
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
        // After a continuation that the file ends inside, a blank line ends it first: else the
        // reader would take the added lines as more of that value, and never find them.
        if (key.appendAt == m_bytes.size() && endsInContinuation())
            added.prepend(m_eol);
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
        out += RegHeader.toByteArray() + m_eol;
    }
    for (const int k : m_newKeys) {
        const Key &key = m_keys[std::size_t(k)];
        if (!endsWithBreak(out))
            out += m_eol;
        if (!endsWithBlankLine(out))
            out += m_eol;
        const QString &path = m_addedPaths[std::size_t(key.added)];
        out += '[' + encoded(path.isEmpty() ? m_root : m_root + u'\\' + path) + ']' + m_eol;
        for (const int index : key.entries)
            if (!m_entries[std::size_t(index)].removed)
                out += entryLine(m_entries[std::size_t(index)]) + m_eol;
    }
    return out;
}

} // namespace florasta::platform
