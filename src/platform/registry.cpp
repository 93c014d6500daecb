/*
 * Offers the keys and values of one root key, stored in a text file, through an interface where a
 * key is opened first and its values are then read, written or deleted. Reads go through
 * document(), which hands out the document of a running Update, or else the kept one, parsed again
 * when the file's stamp no longer matches. Single writes go through change(), which locks,
 * refreshes, edits in memory and replaces the file. An Update holds the lock and a pending
 * document over many changes and writes them together in commit(); without a commit they are
 * dropped.
 */
#include "registry.h"

#include "regdocument.h"
#include "regfilestamp.h"
#include "reglock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace florasta::platform {

namespace {

constexpr int LockTimeoutMs = 5000;

// Gives paths one spelling, with single backslashes and none at the ends: "/Software//Foo/"
// becomes "Software\Foo". A path of separators alone becomes empty, which stands for the root key.
QString normalisedPath(QString path) {
    path.replace(u'/', u'\\');
    // One pass only halves a run of backslashes, four becoming two, so it repeats until no pair is
    // left.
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

QString lowerFirst(QString text) {
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

// Either doc is set or error says why it is not.
struct Loaded {
    std::optional<RegDocument> doc; // absent when the file cannot be used
    QString error;
    FileStamp stamp; // of the bytes read, taken before reading them
};

Loaded load(const QString &file, const QString &rootName) {
    QFile f(file);
    QByteArray bytes;
    FileStamp stamp;
    // A missing file is no error: parse gets empty bytes. Its stamp stays invalid and matches
    // nothing, so the next look tries the file again.
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return {{},
                    QStringLiteral("The registry file %1 cannot be read: %2")
                        .arg(file, f.errorString()),
                    {}};
        // Should the file change while it is read, this older stamp will not match it later. Taken
        // after the read, a new stamp could vouch for old bytes.
        stamp = FileStamp::ofOpenFile(f.handle());
        bytes = f.readAll();
    }
    try {
        return {RegDocument::parse(bytes, rootName), {}, stamp};
    } catch (const RegistryError &e) {
        return {{},
                QStringLiteral("The registry file %1 is not a valid registry file (%2)")
                    .arg(file, e.message()),
                {}};
    }
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves the old
// file whole. Returns an empty text on success.
QString save(const QString &file, const RegDocument &doc) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(doc.serialize()) < 0 || !out.commit())
        return QStringLiteral("The registry file %1 cannot be written: %2")
            .arg(file, out.errorString());
    return {};
}

// Takes the lock a change of `file` holds until the file is replaced. Returns why it cannot.
QString lockForChange(const QString &directory, const QString &file, QLockFile &lock) {
    const QFileInfo info(file);
    // Replacing a file by rename needs no write permission on the file itself, so its own bits are
    // checked first.
    if (info.exists() && !writable(info))
        return QStringLiteral("The registry file %1 is read-only").arg(file);
    // Made before locking, so the first write works where no registry exists yet.
    if (!QDir().mkpath(directory))
        return QStringLiteral("The registry directory %1 cannot be created").arg(directory);
    return lockRegistryFile(lock, file, LockTimeoutMs);
}

} // namespace

// What a running Update owns. It is put into m_pending only once doc is filled, so document() and
// change() may use doc without a test.
struct Registry::Pending {
    explicit Pending(const QString &file)
        : lock(registryLockPath(file)) {}
    QLockFile lock;
    std::optional<RegDocument> doc;
};

// The document last read, with the stamp of the bytes it came from.
struct Registry::Kept {
    RegDocument doc;
    FileStamp stamp;
};

QString rootKeyName(RootKey root) {
    return root == RootKey::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                         : QStringLiteral("HKEY_CURRENT_USER");
}

// An empty variable counts as unset. The program's own variable is used as it stands, while the
// configuration directory gets a suffix: /tmp/c leads to /tmp/c/florasta/registry.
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

// Defaulted here, where Pending and Kept are complete types, as deleting a Kept through its
// unique_ptr requires.
Registry::~Registry() = default;
Registry::Registry(Registry &&) noexcept = default;
Registry &Registry::operator=(Registry &&) noexcept = default;

QString Registry::filePath() const {
    return m_directory + u'/' + rootKeyName(m_root) + QStringLiteral(".reg");
}

// With Software\Foo open, "Bar" means Software\Foo\Bar and "\Bar" means Bar. Only a leading
// backslash starts at the root; with no key open, every path does.
QString Registry::absolutePath(const QString &path) const {
    if (path.startsWith(u'\\') || !m_open || m_currentPath.isEmpty())
        return normalisedPath(path);
    return normalisedPath(m_currentPath + u'\\' + path);
}

// The pointer leads into the pending or kept document, so it must not be held across a call that
// may reload or change it. During an Update, readers see its edits before they are committed.
const RegDocument *Registry::document(QString *error) const {
    if (m_pending)
        return &*m_pending->doc;
    if (!current(error))
        return nullptr;
    return &m_kept->doc;
}

// Makes m_kept match the file. After false it is empty, and error, if given, holds the reason.
bool Registry::current(QString *error) const {
    const QString file = filePath();
    // A stamp too fresh to be trusted matches nothing, so a file changed within the last second is
    // parsed at each call.
    if (m_kept && m_kept->stamp.sameFileAs(FileStamp::ofPath(file)))
        return true;
    m_kept.reset();
    Loaded loaded = load(file, rootKeyName(m_root));
    if (error)
        *error = loaded.error;
    if (!loaded.doc)
        return false;
    m_kept.reset(new Kept{std::move(*loaded.doc), loaded.stamp});
    return true;
}

// Returns an empty text on success, else the reason. A failure to lock or read comes before edit
// has run, a failure to save after it.
QString Registry::change(const std::function<void(RegDocument &)> &edit) {
    // The Update already holds the lock, and its commit does the saving.
    if (m_pending) {
        edit(*m_pending->doc);
        return {};
    }
    const QString file = filePath();
    QLockFile lock(registryLockPath(file));
    if (const QString error = lockForChange(m_directory, file, lock); !error.isEmpty())
        return error;
    // Looked at again under the lock, so a value another program wrote in the meantime is kept.
    QString error;
    if (!current(&error))
        return error;
    // Once changed, the document no longer matches the file's stamp: it is read afresh next time.
    std::unique_ptr<Kept> kept = std::move(m_kept);
    edit(kept->doc);
    // An edit without effect leaves the file unwritten, and the document, still true to its stamp,
    // goes back to being the kept one.
    if (!kept->doc.changed()) {
        m_kept = std::move(kept);
        return {};
    }
    // The edited document goes away on return even if saving fails, so later reads never show a
    // change that did not reach the file.
    return save(file, kept->doc);
}

bool Registry::openKey(const QString &path, bool create, Access access) {
    // Worked out before closeKey, which clears the path that a relative one builds on. Any failure
    // from here on leaves no key open.
    const QString target = absolutePath(path);
    closeKey();
    m_lastError.clear();
    m_failure = Failure::None;
    const auto fail = [this](Failure failure, const QString &error) {
        m_failure = failure;
        m_lastError = error;
        return false;
    };
    const QString file = filePath();
    const QFileInfo info(file);
    // An Update made this check when it took the lock. Opening for reading is fine on a read-only
    // file.
    if (!m_pending && access == Access::Full && info.exists() && !writable(info))
        return fail(Failure::ReadOnly,
                    QStringLiteral("The registry file %1 is read-only").arg(file));
    QString error;
    const RegDocument *doc = document(&error);
    if (!doc)
        return fail(Failure::Unusable, error);
    if (!doc->keyExists(target)) {
        if (!create)
            return fail(Failure::NotFound, {});
        // Checked before the document is touched, since serializing encodes the path without
        // looking for characters that do not fit.
        if (const QString why = unstorableNameReason(target); !why.isEmpty())
            return fail(Failure::Refused,
                        QStringLiteral("The key name \"%1\" cannot be stored in the registry: %2")
                            .arg(target, why));
        // Outside an Update this saves the file at once. The doc pointer is stale afterwards, as
        // change() may have replaced or dropped what it points to.
        if (const QString why = change([&](RegDocument &d) { d.ensureKey(target); });
            !why.isEmpty())
            return fail(Failure::Unusable, why);
    }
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
    const RegDocument *doc = document();
    return doc && doc->keyExists(absolutePath(path));
}

// No open key, an unusable file and a missing value all give nothing; callers cannot tell them
// apart.
std::optional<RegValue> Registry::openValue(const QString &name) const {
    if (!m_open)
        return std::nullopt;
    const RegDocument *doc = document();
    return doc ? doc->value(m_currentPath, name) : std::nullopt;
}

// A value of a type without a name of its own is Other, so it exists too.
bool Registry::valueExists(const QString &name) const {
    return valueType(name) != ValueType::None;
}

Registry::ValueType Registry::valueType(const QString &name) const {
    const auto v = openValue(name);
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
    if (const RegDocument *doc = m_open ? document() : nullptr)
        for (const RegValue &v : doc->values(m_currentPath))
            names.append(v.name);
    return names;
}

QStringList Registry::keyNames() const {
    const RegDocument *doc = m_open ? document() : nullptr;
    return doc ? doc->subKeyNames(m_currentPath) : QStringList();
}

namespace {

// Lets a missing value pass, so that each reader decides what absence means: an empty result for
// text and bytes, an exception for a number, where 0 would look like real data.
void requireType(const std::optional<RegValue> &v, const QString &name, int type) {
    if (v && v->type != type)
        throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

QString Registry::readString(const QString &name) const {
    const auto v = openValue(name);
    requireType(v, name, RegValue::String);
    return v ? v->text : QString();
}

quint32 Registry::readDWord(const QString &name) const {
    const auto v = openValue(name);
    requireType(v, name, RegValue::DWord);
    if (!v)
        throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v->dword;
}

QByteArray Registry::readBinary(const QString &name) const {
    const auto v = openValue(name);
    requireType(v, name, RegValue::Binary);
    return v ? v->data : QByteArray();
}

void Registry::store(const RegValue &v) {
    const QString failed = QStringLiteral("Failed to set data for '%1'").arg(v.name);
    // An empty path is the root key itself, which takes no values here.
    if (!m_open || m_access != Access::Full || m_currentPath.isEmpty()) {
        // A key that did not open because the file refused it says why; a missing key does not.
        const bool refused = m_failure == Failure::Unusable || m_failure == Failure::Refused;
        throw RegistryError(refused ? failed + QStringLiteral(": ") + lowerFirst(m_lastError)
                                    : failed);
    }
    // Only the name needs this check; text that does not fit the code page is written as hex by
    // encodeValueData.
    if (const QString why = unstorableNameReason(v.name); !why.isEmpty())
        throw RegistryError(
            failed + QStringLiteral(": the value name cannot be stored in the registry: ") + why);
    const QString path = m_currentPath;
    if (const QString why = change([&](RegDocument &doc) { doc.setValue(path, v); });
        !why.isEmpty())
        throw RegistryError(failed + QStringLiteral(": ") + lowerFirst(why));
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

// Reports failure by returning false, unlike the write methods, which throw.
bool Registry::deleteValue(const QString &name) {
    bool removed = false;
    if (!m_open || m_access != Access::Full || m_currentPath.isEmpty())
        return false;
    const QString path = m_currentPath;
    const QString error = change([&](RegDocument &doc) { removed = doc.removeValue(path, name); });
    // The edit may have removed the value in memory before saving failed, so removed alone proves
    // nothing.
    return error.isEmpty() && removed;
}

// Keeps a reference, so the registry must outlive the update and stay where it is. If a step
// throws, m_pending is still unset and the local Pending releases the lock.
Registry::Update::Update(Registry &registry)
    : m_registry(registry) {
    const QString file = registry.filePath();
    // A second update would wait for a lock that this registry itself holds.
    if (registry.m_pending)
        throw RegistryError(
            QStringLiteral("A change of the registry file %1 is already running").arg(file));
    auto pending = std::make_shared<Pending>(file);
    if (const QString error = lockForChange(registry.m_directory, file, pending->lock);
        !error.isEmpty())
        throw RegistryError(error);
    QString error;
    // Read under the lock, so the update starts from the newest content.
    if (!registry.current(&error))
        throw RegistryError(error);
    pending->doc = std::move(registry.m_kept->doc);
    // Its document has been moved out, so the rest must not pass for a usable copy.
    registry.m_kept.reset();
    registry.m_pending = std::move(pending);
}

// Without a commit this drops the edits and frees the lock; after one, m_pending is already empty.
Registry::Update::~Update() {
    m_registry.m_pending.reset();
}

void Registry::Update::commit() {
    // Moving it out ends the update whatever follows, and the lock lasts until the save is over.
    // If saving fails, the edits are gone; a second commit finds nothing and returns.
    const std::shared_ptr<Pending> pending = std::move(m_registry.m_pending);
    if (!pending || !pending->doc->changed())
        return;
    if (const QString error = save(m_registry.filePath(), *pending->doc); !error.isEmpty())
        throw RegistryError(error);
}

} // namespace florasta::platform
