#pragma once

#include "engine/atlaslink.h"
#include "platform/error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace florasta::tools {

// A failure the tool reports on stderr, ending with its exit code. Engine failures (files that
// are missing, damaged or cannot be written) end the tool the same way, with code Io.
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

// A link to an atlas file or a server atlas; a file must hold the pollen table as the program
// makes it (a server's layout was checked when the atlas was made there). Raises ToolError.
std::unique_ptr<engine::AtlasLink> openPollenAtlas(const engine::AtlasLink::Address &atlas,
                                                   engine::AtlasLink::Access access);

// DIR/Floratab.db for a directory, the path itself otherwise.
QString atlasPath(const QString &dirOrFile);

// Makes DIR/Floratab.db (making DIR when missing) appear whole or not at all: `fill` writes a
// new file beside it, which takes the name when `fill` returns, unless a file took the name
// meanwhile. An existing file is never overwritten. Returns the file's path.
QString buildAtlasFile(const QString &dir, const std::function<void(const QString &file)> &fill);

// Creates an empty pollen table in DIR/Floratab.db (making DIR when missing) and returns the
// file's path. The file appears whole or not at all; an existing one is never overwritten.
QString createAtlas(const QString &dir);

struct CheckResult {
    QStringList notes;    // what the check did before judging (an unfinished change undone)
    QStringList problems; // the integrity check's findings and the differences from the pollen
                          // table; empty when sound
};

// Judges the atlas file. A change that a program left unfinished when it ended (a journal beside
// the file) is undone first, as any program opening the atlas would do, and said in a note;
// when it cannot be undone here (the file or its folder is read-only), ToolError says so.
CheckResult checkAtlas(const QString &path);

} // namespace florasta::tools
