#pragma once

#include "platform/error.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace florasta::tools {

// A failure the tool reports on stderr, ending with its exit code.
class ToolError : public Error {
public:
    static constexpr int Usage = 2;
    static constexpr int Io = 3; // file, database or input data

    ToolError(int exitCode, const QString &message)
        : Error(message)
        , m_exitCode(exitCode) {}
    int exitCode() const { return m_exitCode; }

private:
    int m_exitCode;
};

// One SQLite connection to an atlas file, closed with the object. A writable one keeps a
// rollback journal with full syncs, so the file alone is always the whole atlas.
class AtlasDb {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    AtlasDb(const QString &path, Mode mode);
    ~AtlasDb();
    AtlasDb(const AtlasDb &) = delete;
    AtlasDb &operator=(const AtlasDb &) = delete;

    sqlite3 *handle() const { return m_db; }
    const QString &path() const { return m_path; }
    void exec(const QString &sql);
    // A ToolError naming the file, `what` and SQLite's last message.
    ToolError failure(const QString &what) const;

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
};

// DIR/Floratab.db for a directory, the path itself otherwise.
QString atlasPath(const QString &dirOrFile);

// Creates an empty pollen table in DIR/Floratab.db (making DIR when missing) and returns the
// file's path. The file appears whole or not at all; an existing one is never overwritten.
QString createAtlas(const QString &dir);

// The integrity check's findings and the differences from the pollen table; empty when sound.
QStringList checkAtlas(const QString &path);

} // namespace florasta::tools
