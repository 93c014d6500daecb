#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace florasta::platform {

inline constexpr QByteArrayView RegHeader = "REGEDIT4";

QByteArrayView trimmedBlanks(QByteArrayView text); // spaces and tabs at both ends
inline bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}
// One code unit at a time, so a folded name has the length of the name and its prefixes line up.
QString foldedName(QString name);
// foldedName of each byte's Windows-1252 character: a file's bytes fold without being decoded.
const std::array<char16_t, 256> &foldedAnsiTable();

// One value as a reader sees it. Any hex(n) type other than the three below keeps its bytes.
struct RegValue {
    enum Type : int { String = 1, Binary = 3, DWord = 4 };
    QString name; // empty for the key's default value ("@")
    int type = String;
    QString text;      // String
    quint32 dword = 0; // DWord
    QByteArray data;   // Binary and any other hex(n) type

    bool sameContent(const RegValue &other) const;
};

// How the text after a value's "=" begins. Unknown is not a value line at all; the other forms
// may still hold text that does not read (odd hex, unknown escapes), which is kept as typed.
enum class RegDataForm { Quoted, DWord, Hex, Unknown };
RegDataForm dataForm(QByteArrayView data);

// Decodes a value's data (continuation lines already joined). Nothing when the text cannot be
// read as its type: a dword with bad digits, hex(4) not of four bytes, hex(1) of odd length or
// with a zero character inside, a quoted text with an escape other than \\ and \".
std::optional<RegValue> decodeValueData(QByteArrayView data);

// Decodes a quoted name or text starting at text[pos] == '"'; leaves pos after the closing quote.
// Nothing when the quote does not close on the line or holds an unknown escape; `closed` tells
// the two apart.
std::optional<QString> decodeQuoted(QByteArrayView text, qsizetype &pos, bool *closed = nullptr);

// Moves pos past the quoted text at text[pos] == '"', as decodeQuoted does, without decoding it.
// Returns whether every escape in it is known.
bool skipQuoted(QByteArrayView text, qsizetype &pos, bool *closed);

// "name" quoted for a value line, or "@" for the default value. The name must be storable.
QByteArray encodeValueName(const QString &name);
// The data text of `v` as regedit writes it; long hex values wrap onto continuation lines that
// end in `eol`. `column` is where the data starts on its line.
QByteArray encodeValueData(const RegValue &v, qsizetype column, QByteArrayView eol);

// Why `name` cannot be a key or value name in a REGEDIT4 file, or an empty text when it can.
QString unstorableNameReason(const QString &name);

} // namespace florasta::platform
