/*
 * Turns CSV text into records in one forward pass. The constructor checks the encoding of the
 * whole input and decodes it, so a bad byte on the last line is reported before a record is handed
 * out. Each next() then resumes at m_pos and counts line feeds in m_line, and the two must move
 * together or error lines drift. Faults leave as CsvError, with no attempt to resume after them.
 */
#include "csvreader.h"

#include "engine/textcodec.h"

namespace florasta::tools {
namespace {

// The first line holding bytes that are not well-formed UTF-8, or 0 when all are.
int firstBadUtf8Line(const QByteArray &bytes) {
    // Cutting at line feeds is sound because that byte does not occur inside a multi-byte UTF-8
    // sequence.
    int line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        if (!engine::isWellFormedUtf8(bytes.sliced(start, end - start)))
            return line;
        start = end + 1;
        ++line;
    }
    return 0;
}

} // namespace

CsvReader::CsvReader(const QByteArray &bytes) {
    // Must come before decoding, since fromUtf8() replaces bad bytes instead of failing.
    if (const int bad = firstBadUtf8Line(bytes))
        throw CsvError(bad, QStringLiteral("the text is not valid UTF-8"));
    m_text = QString::fromUtf8(bytes);
    if (m_text.startsWith(QChar(0xFEFF)))
        m_pos = 1;
}

bool CsvReader::next(CsvRecord &record) {
    const qsizetype n = m_text.size();
    // Skip empty lines between records.
    while (m_pos < n && (m_text.at(m_pos) == u'\n' || m_text.at(m_pos) == u'\r')) {
        // Only the line feed counts, so CR LF is one line.
        if (m_text.at(m_pos) == u'\n')
            ++m_line;
        ++m_pos;
    }
    if (m_pos >= n)
        return false;

    record.line = m_line;
    record.fields.clear();
    QString field;
    for (;;) {
        if (m_pos < n && m_text.at(m_pos) == u'"') {
            // Kept because m_line runs on to the end of the text when the closing quote is
            // missing.
            const int quoteLine = m_line;
            ++m_pos;
            for (;;) {
                if (m_pos >= n)
                    throw CsvError(quoteLine, QStringLiteral("a quoted field is never closed"));
                const QChar c = m_text.at(m_pos++);
                if (c == u'"') {
                    // Two quotes stand for one: "a""b" in the file gives a"b.
                    if (m_pos < n && m_text.at(m_pos) == u'"') {
                        field += u'"';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                if (c == u'\n')
                    ++m_line;
                field += c;
            }
            if (m_pos < n && m_text.at(m_pos) != u',' && m_text.at(m_pos) != u'\n' &&
                m_text.at(m_pos) != u'\r') {
                throw CsvError(m_line, QStringLiteral("text follows the closing quote of a field"));
            }
        } else {
            while (m_pos < n) {
                const QChar c = m_text.at(m_pos);
                if (c == u',' || c == u'\n' || c == u'\r')
                    break;
                if (c == u'"') {
                    throw CsvError(m_line, QStringLiteral("a quote inside an unquoted field; put "
                                                          "the field in quotes and double it"));
                }
                field += c;
                ++m_pos;
            }
        }
        // Empty fields are stored too: "a,,b" gives three fields and "a," gives two.
        record.fields << field;
        field.clear();
        if (m_pos < n && m_text.at(m_pos) == u',') {
            ++m_pos;
            continue;
        }
        // End of the record: a line end or the end of the text.
        if (m_pos < n && m_text.at(m_pos) == u'\r')
            ++m_pos;
        if (m_pos < n && m_text.at(m_pos) == u'\n') {
            ++m_pos;
            ++m_line;
        }
        return true;
    }
}

} // namespace florasta::tools
