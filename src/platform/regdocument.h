#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace florasta::platform {

// The contents of one root key's REGEDIT4 file. Values keep their stored order, because some
// callers visit them in that order; key and value names compare without regard to letter case.
struct RegValue {
    enum Type : int { String = 1, Binary = 3, DWord = 4 };
    QString name; // empty for the key's default value ("@")
    int type = String;
    QString text;      // String
    quint32 dword = 0; // DWord
    QByteArray data;   // Binary and any other hex(n) type, kept byte for byte
};

struct RegKey {
    QString path; // below the root, backslash separated, no leading backslash
    QList<RegValue> values;

    RegValue *value(const QString &name);
    const RegValue *value(const QString &name) const;
    void setValue(RegValue v);
    bool removeValue(const QString &name);
};

class RegDocument {
public:
    // Raises RegistryError naming the line when the text is not a REGEDIT4 file of `rootName`.
    static RegDocument parse(const QByteArray &bytes, const QString &rootName);
    QByteArray serialize(const QString &rootName) const;

    RegKey *key(const QString &path);
    const RegKey *key(const QString &path) const;
    // Creates the key and every missing parent.
    RegKey &ensureKey(const QString &path);
    QStringList subKeyNames(const QString &path) const;

private:
    QList<RegKey> m_keys;
};

bool sameName(const QString &a, const QString &b);

} // namespace florasta::platform
