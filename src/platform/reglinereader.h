#pragma once

#include "regdocumentvalues.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace florasta::platform {

// The physical lines of a registry file's bytes, split at CR, LF or CR LF, without copying any.
// A zero byte makes the file invalid rather than ending it, so nothing after it can be lost by the
// next write: the line that holds one fails.
class RegLineReader {
public:
    // Starts at `from`, which must be the start of a line. `zeroAt` is the first zero byte of
    // `bytes` (-1 for none): found once for the whole file, the lines need not look for it.
    RegLineReader(const QByteArray &bytes, qsizetype from, qsizetype zeroAt)
        : m_data(bytes.constData())
        , m_size(bytes.size())
        , m_pos(from)
        , m_zeroAt(zeroAt) {}

    qsizetype begin = 0, end = 0, next = 0; // the current line: content, and after its line end
    int number = 0;                         // counted from `from`

    bool read() {
        if (m_pos >= m_size)
            return false;
        ++number;
        qsizetype i = m_pos;
        // Line breaks are rare among the bytes: one comparison rules out most of them.
        while (i < m_size && (uchar(m_data[i]) > '\r' || !isLineBreak(m_data[i])))
            ++i;
        if (m_zeroAt >= m_pos && m_zeroAt < i)
            fail(QStringLiteral("the file holds a zero byte"));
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

    // Raises RegistryError "line N: <what>" for the current line.
    [[noreturn]] void fail(const QString &what) const;

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos;
    qsizetype m_zeroAt;
};

} // namespace florasta::platform
