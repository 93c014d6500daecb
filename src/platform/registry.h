#pragma once

#include "error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace florasta::platform {

class RegDocument;
struct RegValue;

class RegistryError : public Error {
public:
    using Error::Error;
};

enum class RootKey { LocalMachine, CurrentUser };

// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER": the key's name and its file's base name.
QString rootKeyName(RootKey root);

// The directory holding one REGEDIT4 file per root key: $FLORASTA_REGISTRY_DIR, else
// $XDG_CONFIG_HOME/florasta/registry (~/.config when unset).
QString registryDirectory();

// Access to one root key of the registry, in the manner of a Windows registry object: open one
// key at a time, read and write its values, close it. Every call sees the root's file as it is
// now: the object keeps the document it last read only while the file's stamp (inode, size,
// modification and status-change times) says the file is unchanged, so another program's change
// is seen at the next call. Every change replaces the file atomically under a lock, so two
// programs sharing the registry never lose each other's values. Key and value names compare
// without regard to letter case.
//
// A change rewrites only the lines of the value it writes and adds the key lines it needs: every
// other byte of the file stays as it was, including values the reader does not understand. Such
// a value (odd hex, an unknown escape) reads as absent.
//
// A root file that exists but is not valid REGEDIT4, cannot be read, or (for Access::Full) cannot
// be written opens no key at all; lastError() then says why. Such a file is never rewritten.
class Registry {
public:
    enum class Access { Read, Full };
    enum class ValueType { None, String, DWord, Binary, Other };
    // Why the last openKey failed.
    enum class Failure {
        None,
        NotFound, // the key does not exist
        ReadOnly, // Access::Full on a file that cannot be written: as if the key were missing
        Refused,  // a name the file cannot hold
        Unusable, // the file is not valid, cannot be read, or stays locked
    };

    explicit Registry(RootKey root, QString directory = registryDirectory());
    ~Registry();
    Registry(Registry &&) noexcept;
    Registry &operator=(Registry &&) noexcept;

    RootKey root() const { return m_root; }
    QString filePath() const;

    // Opens `path` (backslash separated; relative to the open key unless it starts with "").
    // Returns false when the key does not exist and `create` is false, or the file is unusable.
    // Creating a key writes that key's line only; its parents exist because it does.
    bool openKey(const QString &path, bool create, Access access = Access::Full);
    void closeKey();
    bool hasCurrentKey() const { return m_open; }
    QString currentPath() const { return m_currentPath; }
    QString lastError() const { return m_lastError; }
    Failure lastFailure() const { return m_failure; }

    bool keyExists(const QString &path) const;
    bool valueExists(const QString &name) const;
    ValueType valueType(const QString &name) const;
    QStringList valueNames() const; // in stored order
    QStringList keyNames() const;   // direct sub-keys of the open key

    // A missing value reads as empty text; a value of another type fails with
    // "Invalid data type for '<name>'".
    QString readString(const QString &name) const;
    quint32 readDWord(const QString &name) const;
    QByteArray readBinary(const QString &name) const;

    // Fail with "Failed to set data for '<name>'" when no key is open, followed by the reason when
    // the file refused the change (locked by another program, not a valid registry file, a name
    // Windows-1252 cannot hold).
    void writeString(const QString &name, const QString &value);
    void writeDWord(const QString &name, quint32 value);
    void writeBinary(const QString &name, const QByteArray &value);
    bool deleteValue(const QString &name);

    // One logical change made of several writes: from its start to commit() the file stays locked,
    // reads see the file as it was read at the start plus the writes made since, and commit()
    // replaces the file once. Without commit() nothing is written.
    class Update {
    public:
        // Raises RegistryError saying why when the file cannot be locked, read or written.
        explicit Update(Registry &registry);
        ~Update();
        Update(const Update &) = delete;
        Update &operator=(const Update &) = delete;
        // Raises RegistryError when the file cannot be written.
        void commit();

    private:
        Registry &m_registry;
    };

private:
    struct Pending;
    struct Kept;
    QString absolutePath(const QString &path) const;
    // The running update's document, else the file as it is now; nullptr when it is unusable.
    // Valid until the next call.
    const RegDocument *document(QString *error = nullptr) const;
    // Makes m_kept the file as it is now, read again unless its stamp is unchanged; false (and
    // why) when the file is unusable.
    bool current(QString *error) const;
    std::optional<RegValue> openValue(const QString &name) const;
    // One locked read-modify-write (or a step of the running update). Returns why it failed.
    QString change(const std::function<void(RegDocument &)> &edit);
    void store(const RegValue &value);

    RootKey m_root;
    QString m_directory;
    bool m_open = false;
    Access m_access = Access::Full;
    QString m_currentPath; // below the root, without leading backslash
    QString m_lastError;
    Failure m_failure = Failure::None;
    std::shared_ptr<Pending> m_pending; // the running Update
    mutable std::unique_ptr<Kept> m_kept;
};

} // namespace florasta::platform
