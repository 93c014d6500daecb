#include "registry.h"

#include "regdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace florasta::platform {

namespace {

constexpr int LockTimeoutMs = 5000;

QString normalisedPath(QString path) {
    path.replace(u'/', u'\\');
    while (path.contains(QLatin1String("\\\\")))
        path.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    while (path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

// Root checks the permission bits rather than access(2), which always says yes to root: a file
// the user made read-only must stay untouched whoever runs the program.
bool writable(const QFileInfo &info) {
    constexpr auto anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (info.permissions() & anyWrite) && info.isWritable();
}

struct Loaded {
    RegDocument doc;
    QString error; // empty when the file was read (or is absent)
};

Loaded load(const QString &file, const QString &rootName) {
    QFile f(file);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        return {
            {},
            QStringLiteral("The registry file %1 cannot be read: %2").arg(file, f.errorString())};
    try {
        return {RegDocument::parse(f.readAll(), rootName), {}};
    } catch (const RegistryError &e) {
        return {{},
                QStringLiteral("The registry file %1 is not a valid REGEDIT4 file (%2)")
                    .arg(file, e.message())};
    }
}

QString saveDocument(const QString &file, const QString &rootName, const RegDocument &doc) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    out.write(doc.serialize(rootName));
    if (!out.commit())
        return out.errorString();
    return {};
}

// Applies `change` to the key at `path` (creating it) under the file lock, reading the file afresh
// first so that a value another program wrote in the meantime is kept. Returns why it failed, or
// nothing.
template <typename Change>
QString modify(const QString &directory, const QString &file, const QString &root,
               const QString &path, Change change) {
    const QFileInfo info(file);
    if (info.exists() && !writable(info))
        return QStringLiteral("The registry file %1 is read-only").arg(file);
    if (!QDir().mkpath(directory))
        return QStringLiteral("The registry directory %1 cannot be created").arg(directory);
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(LockTimeoutMs))
        return QStringLiteral("The registry file %1 is locked by another program").arg(file);
    Loaded loaded = load(file, root);
    if (!loaded.error.isEmpty())
        return loaded.error;
    if (!change(loaded.doc.ensureKey(path)))
        return {};
    if (const QString error = saveDocument(file, root, loaded.doc); !error.isEmpty())
        return QStringLiteral("The registry file %1 cannot be written: %2").arg(file, error);
    return {};
}

} // namespace

QString rootKeyName(RootKey root) {
    return root == RootKey::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                         : QStringLiteral("HKEY_CURRENT_USER");
}

QString registryDirectory() {
    const QString explicitDir = qEnvironmentVariable("FLORASTA_REGISTRY_DIR");
    if (!explicitDir.isEmpty())
        return explicitDir;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/florasta/registry");
}

Registry::Registry(RootKey root, QString directory)
    : m_root(root)
    , m_directory(std::move(directory)) {}

QString Registry::filePath() const {
    return m_directory + u'/' + rootKeyName(m_root) + QStringLiteral(".reg");
}

QString Registry::absolutePath(const QString &path) const {
    if (path.startsWith(u'\\') || !m_open || m_currentPath.isEmpty())
        return normalisedPath(path);
    return normalisedPath(m_currentPath + u'\\' + path);
}

bool Registry::openKey(const QString &path, bool create, Access access) {
    const QString target = absolutePath(path);
    closeKey();
    m_lastError.clear();
    const QString file = filePath();
    const QFileInfo info(file);
    if (access == Access::Full && info.exists() && !writable(info)) {
        m_lastError = QStringLiteral("The registry file %1 is read-only").arg(file);
        return false;
    }
    Loaded loaded = load(file, rootKeyName(m_root));
    if (!loaded.error.isEmpty()) {
        m_lastError = loaded.error;
        return false;
    }
    if (target.isEmpty() || loaded.doc.key(target)) {
        m_open = true;
        m_access = access;
        m_currentPath = target;
        return true;
    }
    if (!create)
        return false;
    m_lastError =
        modify(m_directory, file, rootKeyName(m_root), target, [](RegKey &) { return true; });
    if (!m_lastError.isEmpty())
        return false;
    m_open = true;
    m_access = access;
    m_currentPath = target;
    return true;
}

void Registry::closeKey() {
    m_open = false;
    m_currentPath.clear();
}

bool Registry::keyExists(const QString &path) const {
    const QString target = absolutePath(path);
    const Loaded loaded = load(filePath(), rootKeyName(m_root));
    return loaded.error.isEmpty() && (target.isEmpty() || loaded.doc.key(target));
}

namespace {

// The open key's values as stored now, or nothing when the key has gone or the file is unusable.
std::optional<RegKey> currentKey(const QString &file, const QString &root, bool open,
                                 const QString &path) {
    if (!open)
        return std::nullopt;
    const Loaded loaded = load(file, root);
    if (!loaded.error.isEmpty())
        return std::nullopt;
    if (path.isEmpty())
        return RegKey{};
    if (const RegKey *k = loaded.doc.key(path))
        return *k;
    return std::nullopt;
}

} // namespace

bool Registry::valueExists(const QString &name) const {
    return valueType(name) != ValueType::None;
}

Registry::ValueType Registry::valueType(const QString &name) const {
    const auto key = currentKey(filePath(), rootKeyName(m_root), m_open, m_currentPath);
    const RegValue *v = key ? key->value(name) : nullptr;
    if (!v)
        return ValueType::None;
    switch (v->type) {
    case RegValue::String:
        return ValueType::String;
    case RegValue::DWord:
        return ValueType::DWord;
    case RegValue::Binary:
        return ValueType::Binary;
    default:
        return ValueType::Other;
    }
}

QStringList Registry::valueNames() const {
    QStringList names;
    if (const auto key = currentKey(filePath(), rootKeyName(m_root), m_open, m_currentPath))
        for (const auto &v : key->values)
            names.append(v.name);
    return names;
}

QStringList Registry::keyNames() const {
    if (!m_open)
        return {};
    const Loaded loaded = load(filePath(), rootKeyName(m_root));
    return loaded.doc.subKeyNames(m_currentPath);
}

namespace {

const RegValue *typedValue(const std::optional<RegKey> &key, const QString &name, int type) {
    const RegValue *v = key ? key->value(name) : nullptr;
    if (v && v->type != type)
        throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v;
}

} // namespace

QString Registry::readString(const QString &name) const {
    const auto key = currentKey(filePath(), rootKeyName(m_root), m_open, m_currentPath);
    const RegValue *v = typedValue(key, name, RegValue::String);
    return v ? v->text : QString();
}

quint32 Registry::readDWord(const QString &name) const {
    const auto key = currentKey(filePath(), rootKeyName(m_root), m_open, m_currentPath);
    const RegValue *v = typedValue(key, name, RegValue::DWord);
    if (!v)
        throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v->dword;
}

QByteArray Registry::readBinary(const QString &name) const {
    const auto key = currentKey(filePath(), rootKeyName(m_root), m_open, m_currentPath);
    const RegValue *v = typedValue(key, name, RegValue::Binary);
    return v ? v->data : QByteArray();
}

void Registry::store(const RegValue &v) {
    if (!m_open || m_access != Access::Full || m_currentPath.isEmpty() ||
        !modify(m_directory, filePath(), rootKeyName(m_root), m_currentPath, [&](RegKey &k) {
             return k.setValue(v), true;
         }).isEmpty())
        throw RegistryError(QStringLiteral("Failed to set data for '%1'").arg(v.name));
}

void Registry::writeString(const QString &name, const QString &value) {
    RegValue v;
    v.name = name;
    v.text = value;
    store(v);
}

void Registry::writeDWord(const QString &name, quint32 value) {
    RegValue v;
    v.name = name;
    v.type = RegValue::DWord;
    v.dword = value;
    store(v);
}

void Registry::writeBinary(const QString &name, const QByteArray &value) {
    RegValue v;
    v.name = name;
    v.type = RegValue::Binary;
    v.data = value;
    store(v);
}

bool Registry::deleteValue(const QString &name) {
    bool removed = false;
    if (!m_open || m_access != Access::Full || m_currentPath.isEmpty())
        return false;
    const QString error = modify(m_directory, filePath(), rootKeyName(m_root), m_currentPath,
                                 [&](RegKey &k) { return removed = k.removeValue(name); });
    return error.isEmpty() && removed;
}

} // namespace florasta::platform
