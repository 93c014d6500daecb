/*
 * Converts single registry values between the text of a REGEDIT4 line and a RegValue. Reading
 * starts at dataForm, which picks a form by its prefix, and goes through decodeValueData to the
 * quoted, hex or UTF-16 decoder; a refusal in one of them refuses the whole value, so no half-read
 * value comes out. Writing goes through encodeValueName and encodeValueData, which choose quoted
 * text or hex bytes by type and content. The encoders do not check names, so unstorableNameReason
 * has to pass a name first.
 */
#include "regdocumentvalues.h"

#include "ansitext.h"

namespace florasta::platform {

namespace {

constexpr qsizetype WrapColumn = 76;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// 1 to `maxDigits` hexadecimal digits, nothing else.
std::optional<quint32> hexNumber(QByteArrayView digits, qsizetype maxDigits) {
    // The limit also keeps the shifts below from losing bits: callers ask for at most 8 digits,
    // which fill 32 bits exactly.
    if (digits.isEmpty() || digits.size() > maxDigits)
        return std::nullopt;
    quint32 n = 0;
    for (const char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        n = n << 4 | quint32(d);
    }
    return n;
}

// Reads comma-separated bytes of one or two digits, with blanks allowed around each: "1, ff,"
// gives 01 ff. One bad item refuses the whole list.
std::optional<QByteArray> hexBytes(QByteArrayView list) {
    QByteArray out;
    out.reserve(list.size() / 3 + 1);
    qsizetype start = 0;
    // The last item ends at the end of the list, which sets start to size + 1 and stops the loop.
    // Start may equal the size after a trailing comma or for an empty list; the item is then
    // empty.
    while (start <= list.size()) {
        qsizetype comma = list.indexOf(',', start);
        if (comma < 0)
            comma = list.size();
        const QByteArrayView token = trimmedBlanks(list.sliced(start, comma - start));
        // An empty item (a trailing comma, an empty value) holds no byte.
        if (!token.isEmpty()) {
            const auto byte = hexNumber(token, 2);
            if (!byte)
                return std::nullopt;
            out += char(*byte);
        }
        start = comma + 1;
    }
    return out;
}

std::optional<QString> fromUtf16(const QByteArray &data) {
    if (data.size() % 2)
        return std::nullopt;
    QString out;
    out.reserve(data.size() / 2);
    // Low byte first. Without the uchar casts a byte from 0x80 up could be sign-extended over the
    // other half.
    for (qsizetype i = 0; i < data.size(); i += 2)
        out += QChar(char16_t(uchar(data.at(i)) | (uchar(data.at(i + 1)) << 8)));
    // Takes off one terminator if there is one: 61 00 00 00 gives "a", while 61 00 00 00 00 00
    // still holds a zero and is refused below.
    if (out.endsWith(QChar(0)))
        out.chop(1);
    // A zero inside would cut the text short for any program that reads it as a C string.
    if (out.contains(QChar(0)))
        return std::nullopt;
    return out;
}

QByteArray utf16Terminated(const QString &text) {
    QByteArray out;
    out.reserve(2 * text.size() + 2);
    for (const QChar c : text) {
        out += char(c.unicode() & 0xff);
        out += char(c.unicode() >> 8);
    }
    return out + QByteArray(2, '\0');
}

// The quoted form escapes only backslash and quote, so a line break would split the value's line.
// Text that fails here is written as hex(1) instead.
bool plainStringCanHold(const QString &text) {
    return isAnsiRepresentable(text) && !text.contains(u'\r') && !text.contains(u'\n') &&
           !text.contains(QChar(0));
}

QByteArray quoted(const QString &text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
    QByteArray bytes;
    encodeAnsi(out, bytes); // callers checked that the code page holds the text
    return bytes;
}

// Column is where the prefix starts, so the name before it counts towards the first line's width.
// Empty data gives the prefix alone, which hexBytes reads back as no bytes.
QByteArray hexLines(const QByteArray &prefix, const QByteArray &data, qsizetype column,
                    QByteArrayView eol) {
    QByteArray out = prefix;
    column += prefix.size();
    static constexpr char Digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < data.size(); ++i) {
        out += Digits[uchar(data.at(i)) >> 4];
        out += Digits[uchar(data.at(i)) & 0xf];
        column += 2;
        // The last byte gets neither comma nor continuation, else the following line would be read
        // as part of this value.
        if (i + 1 < data.size()) {
            out += ',';
            ++column;
            // Tested after the comma, so a line may pass the limit slightly. A continuation line
            // starts at column 2 and grows by 3 a byte: after 25 bytes it is at 77, and the
            // backslash is its last character.
            if (column > WrapColumn) {
                out += '\\';
                out += eol;
                out += "  ";
                column = 2;
            }
        }
    }
    return out;
}

} // namespace

// The result points into the caller's bytes and must not outlive them.
QByteArrayView trimmedBlanks(QByteArrayView text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

QString foldedName(QString name) {
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + ('a' - 'A')));
        else if (u >= 0x80)
            c = c.toLower();
    }
    return name;
}

const std::array<char16_t, 256> &foldedAnsiTable() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> folded{};
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            // Indexed by the unsigned byte value; a reader must cast its char to uchar, as one
            // above 0x7f may be negative.
            folded[std::size_t(byte)] =
                foldedName(decodeAnsi(QByteArrayView(&c, 1))).at(0).unicode();
        }
        return folded;
    }();
    return table;
}

// Compares only the field that the type uses, and not the name. A DWord 1 and a Binary 01 00 00 00
// differ.
bool RegValue::sameContent(const RegValue &other) const {
    if (type != other.type)
        return false;
    if (type == String)
        return text == other.text;
    if (type == DWord)
        return dword == other.dword;
    return data == other.data;
}

// Judges by the prefix alone, in lower case and without skipping blanks. An unfinished "hex("
// still counts as Hex and is refused later by decodeValueData.
RegDataForm dataForm(QByteArrayView data) {
    if (data.startsWith('"'))
        return RegDataForm::Quoted;
    if (data.startsWith("dword:"))
        return RegDataForm::DWord;
    if (data.startsWith("hex:") || data.startsWith("hex("))
        return RegDataForm::Hex;
    return RegDataForm::Unknown;
}

std::optional<QString> decodeQuoted(QByteArrayView text, qsizetype &pos, bool *closed) {
    QByteArray out;
    // An unknown escape does not stop the scan, so pos still ends up after the closing quote and
    // the caller can go on from there.
    bool known = true;
    for (++pos; pos < text.size(); ++pos) {
        const char c = text.at(pos);
        if (c == '"') {
            ++pos;
            if (closed)
                *closed = true;
            if (!known)
                return std::nullopt;
            return decodeAnsi(out);
        }
        // Taking both characters at once keeps an escaped quote from closing the text. A backslash
        // at the very end has no partner and counts as plain text.
        if (c == '\\' && pos + 1 < text.size()) {
            const char next = text.at(++pos);
            if (next != '\\' && next != '"')
                known = false;
            out += next;
        } else {
            out += c;
        }
    }
    if (closed)
        *closed = false;
    return std::nullopt;
}

// Must step over escapes exactly as decodeQuoted does, or the two would leave pos in different
// places. An unclosed text can still return true, so closed needs checking too.
bool skipQuoted(QByteArrayView text, qsizetype &pos, bool *closed) {
    bool known = true;
    *closed = false;
    for (++pos; pos < text.size(); ++pos) {
        const char c = text.at(pos);
        if (c == '"') {
            ++pos;
            *closed = true;
            break;
        }
        if (c == '\\' && pos + 1 < text.size()) {
            const char next = text.at(++pos);
            known = known && (next == '\\' || next == '"');
        }
    }
    return known;
}

std::optional<RegValue> decodeValueData(QByteArrayView data) {
    RegValue v;
    switch (dataForm(data)) {
    case RegDataForm::Quoted: {
        qsizetype pos = 0;
        auto text = decodeQuoted(data, pos);
        // Only blanks may follow the closing quote.
        if (!text || !trimmedBlanks(data.sliced(pos)).isEmpty())
            return std::nullopt;
        v.text = std::move(*text);
        return v;
    }
    case RegDataForm::DWord: {
        const auto n = hexNumber(trimmedBlanks(data.sliced(6)), 8);
        if (!n)
            return std::nullopt;
        v.type = RegValue::DWord;
        v.dword = *n;
        return v;
    }
    case RegDataForm::Hex: {
        const qsizetype colon = data.indexOf(':');
        if (colon < 0)
            return std::nullopt;
        v.type = RegValue::Binary;
        // In "hex(2):" the colon is at 6, so kind is "hex(2)" and the slice from 4 of length 1 is
        // "2". Empty brackets give an empty slice, which hexNumber refuses.
        if (colon > 3) { // hex(n):
            const QByteArrayView kind = data.first(colon);
            if (!kind.endsWith(')'))
                return std::nullopt;
            const auto type = hexNumber(kind.sliced(4, kind.size() - 5), 8);
            if (!type)
                return std::nullopt;
            v.type = int(*type);
        }
        auto bytes = hexBytes(data.sliced(colon + 1));
        if (!bytes)
            return std::nullopt;
        // The numbered forms of the known types fill the same fields as the plain ones:
        // hex(4):10,27,00,00 reads as dword:00002710, which is 10000.
        if (v.type == RegValue::String) {
            auto text = fromUtf16(*bytes);
            if (!text)
                return std::nullopt;
            v.text = std::move(*text);
        } else if (v.type == RegValue::DWord) {
            if (bytes->size() != 4)
                return std::nullopt;
            v.dword = quint32(uchar(bytes->at(0))) | quint32(uchar(bytes->at(1))) << 8 |
                      quint32(uchar(bytes->at(2))) << 16 | quint32(uchar(bytes->at(3))) << 24;
        } else {
            v.data = std::move(*bytes);
        }
        return v;
    }
    case RegDataForm::Unknown:
        break;
    }
    return std::nullopt;
}

// A value really named @ is written in quotes, so it stays apart from the default value.
QByteArray encodeValueName(const QString &name) {
    return name.isEmpty() ? QByteArray("@") : quoted(name);
}

QByteArray encodeValueData(const RegValue &v, qsizetype column, QByteArrayView eol) {
    if (v.type == RegValue::String && plainStringCanHold(v.text))
        return quoted(v.text);
    if (v.type == RegValue::String)
        return hexLines("hex(1):", utf16Terminated(v.text), column, eol);
    if (v.type == RegValue::DWord)
        return "dword:" + QByteArray::number(v.dword, 16).rightJustified(8, '0');
    if (v.type == RegValue::Binary)
        return hexLines("hex:", v.data, column, eol);
    // The type number is hexadecimal, as decodeValueData reads it: type 11 is written as hex(b).
    return hexLines("hex(" + QByteArray::number(v.type, 16) + "):", v.data, column, eol);
}

QString unstorableNameReason(const QString &name) {
    if (name.contains(u'\r') || name.contains(u'\n'))
        return QStringLiteral("it holds a line break");
    if (name.contains(QChar(0)))
        return QStringLiteral("it holds a zero character");
    // Steps by whole characters, so a surrogate pair is tested and reported as one code point
    // instead of two halves.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype length =
            name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        const QString character = name.mid(i, length);
        if (!isAnsiRepresentable(character))
            return QStringLiteral("Windows-1252 has no character \"%1\" (U+%2)")
                .arg(character)
                .arg(QString::number(character.toUcs4().value(0), 16)
                         .toUpper()
                         .rightJustified(4, u'0'));
        i += length - 1;
    }
    return {};
}

} // namespace florasta::platform
