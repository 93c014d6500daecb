#include "regdocument.h"

#include "ansitext.h"
#include "registry.h"

#include <algorithm>

namespace florasta::platform {

namespace {

constexpr auto Header = "REGEDIT4";

[[noreturn]] void fail(int line, const QString &what) {
    throw RegistryError(QStringLiteral("line %1: %2").arg(line).arg(what));
}

// Reads a quoted string starting at text[pos] == '"'; leaves pos after the closing quote.
QString readQuoted(const QString &text, qsizetype &pos, int line) {
    QString out;
    for (++pos; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (c == u'\\') {
            if (++pos >= text.size())
                break;
            out += text.at(pos);
        } else if (c == u'"') {
            ++pos;
            return out;
        } else {
            out += c;
        }
    }
    fail(line, QStringLiteral("a quoted text has no closing quote"));
}

QString quote(const QString &text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

QByteArray parseHex(const QString &text, int line) {
    QByteArray out;
    const auto parts = QStringView(text).split(u',', Qt::SkipEmptyParts);
    for (const auto part : parts) {
        bool ok = false;
        const auto trimmed = part.trimmed();
        const uint byte = trimmed.toUInt(&ok, 16);
        if (!ok || trimmed.size() > 2)
            fail(line, QStringLiteral("\"%1\" is not a hexadecimal byte").arg(trimmed));
        out += char(byte);
    }
    return out;
}

QString hexLines(const QString &prefix, const QByteArray &data) {
    // Long binary values wrap as regedit writes them, so the file stays readable in an editor.
    QString out = prefix;
    qsizetype column = prefix.size();
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QString byte = QString::asprintf("%02x", uchar(data.at(i)));
        out += byte;
        column += 2;
        if (i + 1 < data.size()) {
            out += u',';
            ++column;
            if (column > 76) {
                out += QStringLiteral("\\\r\n  ");
                column = 2;
            }
        }
    }
    return out;
}

QByteArray utf16Terminated(const QString &text) {
    QByteArray out;
    for (const QChar c : text) {
        out += char(c.unicode() & 0xff);
        out += char(c.unicode() >> 8);
    }
    return out + QByteArray(2, '\0');
}

QString fromUtf16Terminated(const QByteArray &data) {
    QString out;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const char16_t unit = char16_t(uchar(data.at(i)) | (uchar(data.at(i + 1)) << 8));
        if (unit == 0)
            break;
        out += QChar(unit);
    }
    return out;
}

bool plainStringCanHold(const QString &text) {
    return isAnsiRepresentable(text) && !text.contains(u'\r') && !text.contains(u'\n') &&
           !text.contains(QChar(0));
}

RegValue parseValue(const QString &name, QStringView data, int line) {
    RegValue v;
    v.name = name;
    if (data.startsWith(u'"')) {
        const QString text = data.toString();
        qsizetype pos = 0;
        v.text = readQuoted(text, pos, line);
        if (!text.mid(pos).trimmed().isEmpty())
            fail(line, QStringLiteral("unexpected text after a quoted value"));
        return v;
    }
    if (data.startsWith(u"dword:")) {
        bool ok = false;
        const auto digits = data.mid(6).trimmed();
        v.type = RegValue::DWord;
        v.dword = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8)
            fail(line, QStringLiteral("\"%1\" is not a dword value").arg(digits));
        return v;
    }
    if (data.startsWith(u"hex")) {
        const auto colon = data.indexOf(u':');
        if (colon < 0)
            fail(line, QStringLiteral("a hex value has no colon"));
        const auto kind = data.left(colon);
        v.type = RegValue::Binary;
        if (kind != u"hex") {
            bool ok = false;
            if (!kind.startsWith(u"hex(") || !kind.endsWith(u')'))
                fail(line, QStringLiteral("unknown value type \"%1\"").arg(kind));
            v.type = kind.mid(4, kind.size() - 5).toInt(&ok, 16);
            if (!ok)
                fail(line, QStringLiteral("unknown value type \"%1\"").arg(kind));
        }
        v.data = parseHex(data.mid(colon + 1).toString(), line);
        if (v.type == RegValue::String) {
            v.text = fromUtf16Terminated(v.data);
            v.data.clear();
        }
        return v;
    }
    fail(line, QStringLiteral("a value must be a quoted text, dword: or hex:"));
}

} // namespace

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

RegValue *RegKey::value(const QString &name) {
    for (auto &v : values)
        if (sameName(v.name, name))
            return &v;
    return nullptr;
}

const RegValue *RegKey::value(const QString &name) const {
    return const_cast<RegKey *>(this)->value(name);
}

void RegKey::setValue(RegValue v) {
    if (RegValue *old = value(v.name)) {
        v.name = old->name; // the first spelling of a name stays, as in Windows
        *old = std::move(v);
    } else {
        values.append(std::move(v));
    }
}

bool RegKey::removeValue(const QString &name) {
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (sameName(values[i].name, name)) {
            values.removeAt(i);
            return true;
        }
    }
    return false;
}

RegDocument RegDocument::parse(const QByteArray &bytes, const QString &rootName) {
    RegDocument doc;
    const QStringList lines = splitAnsiLines(bytes);
    QString current; // path of the key the values belong to; null before the first key
    bool headerSeen = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (!headerSeen) {
            if (line != QLatin1String(Header))
                fail(lineNo, QStringLiteral("the file does not start with \"REGEDIT4\""));
            headerSeen = true;
            continue;
        }
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                fail(lineNo, QStringLiteral("a key line must end with \"]\""));
            const QString full = line.mid(1, line.size() - 2);
            if (full.startsWith(u'-'))
                fail(lineNo, QStringLiteral("deleting keys is not supported here"));
            if (sameName(full, rootName)) {
                current = QString();
                continue;
            }
            if (!full.startsWith(rootName + u'\\', Qt::CaseInsensitive))
                fail(lineNo,
                     QStringLiteral("the key \"%1\" does not belong to %2").arg(full, rootName));
            current = doc.ensureKey(full.mid(rootName.size() + 1)).path;
            continue;
        }
        // A hex value may continue over several lines, each but the last ending in "\".
        while (line.endsWith(u'\\') && line.contains(QLatin1String("=hex")) && i + 1 < lines.size())
            line = line.chopped(1) + lines[++i].trimmed();
        if (current.isNull())
            fail(lineNo, QStringLiteral("a value stands before any key"));
        QString name;
        qsizetype pos = 0;
        if (line.startsWith(u'@')) {
            pos = 1;
        } else if (line.startsWith(u'"')) {
            name = readQuoted(line, pos, lineNo);
        } else {
            fail(lineNo, QStringLiteral("a value name must be quoted or \"@\""));
        }
        if (pos >= line.size() || line.at(pos) != u'=')
            fail(lineNo, QStringLiteral("a value name must be followed by \"=\""));
        doc.key(current)->setValue(parseValue(name, QStringView(line).mid(pos + 1), lineNo));
    }
    if (!headerSeen && !doc.m_keys.isEmpty())
        fail(1, QStringLiteral("the file does not start with \"REGEDIT4\""));
    return doc;
}

QByteArray RegDocument::serialize(const QString &rootName) const {
    QList<const RegKey *> keys;
    for (const auto &k : m_keys)
        keys.append(&k);
    // Tree order: a key right before its sub-keys, whatever order they were created in.
    std::sort(keys.begin(), keys.end(), [](const RegKey *a, const RegKey *b) {
        const auto pa = a->path.toLower().split(u'\\');
        const auto pb = b->path.toLower().split(u'\\');
        return pa < pb;
    });
    QString out = QLatin1String(Header) + QStringLiteral("\r\n\r\n");
    for (const RegKey *k : keys) {
        out += u'[' + rootName + u'\\' + k->path + QStringLiteral("]\r\n");
        for (const RegValue &v : k->values) {
            const QString name = v.name.isEmpty() ? QStringLiteral("@") : quote(v.name);
            if (v.type == RegValue::String && plainStringCanHold(v.text))
                out += name + u'=' + quote(v.text);
            else if (v.type == RegValue::String)
                out += hexLines(name + QStringLiteral("=hex(1):"), utf16Terminated(v.text));
            else if (v.type == RegValue::DWord)
                out += name + QStringLiteral("=dword:") + QString::asprintf("%08x", v.dword);
            else if (v.type == RegValue::Binary)
                out += hexLines(name + QStringLiteral("=hex:"), v.data);
            else
                out += hexLines(name + QStringLiteral("=hex(%1):").arg(v.type, 0, 16), v.data);
            out += QStringLiteral("\r\n");
        }
        out += QStringLiteral("\r\n");
    }
    QByteArray bytes;
    encodeAnsi(out, bytes); // cannot fail: texts the code page lacks went into hex(1)
    return bytes;
}

RegKey *RegDocument::key(const QString &path) {
    for (auto &k : m_keys)
        if (sameName(k.path, path))
            return &k;
    return nullptr;
}

const RegKey *RegDocument::key(const QString &path) const {
    return const_cast<RegDocument *>(this)->key(path);
}

RegKey &RegDocument::ensureKey(const QString &path) {
    if (RegKey *k = key(path))
        return *k;
    const auto slash = path.lastIndexOf(u'\\');
    if (slash > 0)
        ensureKey(path.left(slash));
    m_keys.append(RegKey{path, {}});
    return m_keys.last();
}

QStringList RegDocument::subKeyNames(const QString &path) const {
    QStringList names;
    const QString prefix = path.isEmpty() ? QString() : path + u'\\';
    for (const auto &k : m_keys) {
        if (!k.path.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = k.path.mid(prefix.size());
        if (!rest.isEmpty() && !rest.contains(u'\\'))
            names.append(rest);
    }
    return names;
}

} // namespace florasta::platform
