/*
 * Converts between Windows-1252 bytes and QString, and reads and writes whole text files as lists
 * of lines. Both directions share one table for bytes 0x80-0x9F; every other byte equals its
 * Unicode number. Reading splits the raw bytes at line breaks and decodes each piece. Writing
 * encodes all lines in memory first and touches the disk only once every character has proved
 * storable.
 */
#include "ansitext.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>

namespace florasta::platform {

namespace {

// Bytes 0x80-0x9F of Windows-1252. The five bytes the code page leaves undefined map to the C1
// control of the same number, as Windows itself does, so every byte survives a round trip.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte 0x80 takes entry 0 and gives U+20AC; 0x41 and 0xE9 lie outside the table and keep their
// number.
char16_t toUnicode(uchar byte) {
    return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte);
}

// U+0080 to U+009F do not pass straight through: U+0081 is found at index 1 and becomes 0x81, but
// U+0080 has no entry and is refused, since byte 0x80 already stands for U+20AC.
bool toByte(char16_t c, char &byte) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = char(c);
        return true;
    }
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c) {
            byte = char(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace

QString decodeAnsi(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (const char byte : bytes)
        *to++ = QChar(toUnicode(uchar(byte)));
    return out;
}

bool encodeAnsi(const QString &text, QByteArray &out) {
    // One character makes one byte, so the final size is known before encoding starts.
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!toByte(text.at(i).unicode(), out[i]))
            return false;
    return true;
}

bool isAnsiRepresentable(const QString &text) {
    char byte;
    for (const QChar c : text)
        if (!toByte(c.unicode(), byte))
            return false;
    return true;
}

QStringList splitAnsiLines(const QByteArray &bytes) {
    QStringList lines;
    const qsizetype nul = bytes.indexOf('\0');
    const qsizetype end = nul < 0 ? bytes.size() : nul;
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(decodeAnsi(bytes.mid(start, i - start)));
        // Looking one byte ahead makes CR LF a single break: "a\r\n\r\nb" gives "a", an empty line
        // and "b".
        if (c == '\r' && i + 1 < end && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < end)
        lines.append(decodeAnsi(bytes.mid(start, end - start)));
    return lines;
}

QStringList readAnsiLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TextFileError(QStringLiteral("Cannot read the file %1: %2")
                                .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    return splitAnsiLines(file.readAll());
}

void writeAnsiLines(const QString &path, const QStringList &lines) {
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line;
        if (!encodeAnsi(lines[i], line)) {
            throw TextFileError(
                QStringLiteral("Line %1 holds a character that the file's Windows-1252 text cannot "
                               "store; nothing was written to %2")
                    .arg(i + 1)
                    .arg(path));
        }
        bytes += line + "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure
    // before that keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw TextFileError(
            QStringLiteral("Cannot write the file %1: %2").arg(path, file.errorString()));
}

} // namespace florasta::platform
