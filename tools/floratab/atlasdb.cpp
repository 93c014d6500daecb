/*
 * Opens, creates and checks atlas files for the tool's commands. New files go through
 * buildAtlasFile, which lets a callback fill a temporary file and renames it only after the
 * callback has returned; createAtlas is such a callback around the table's DDL. checkAtlas first
 * has openForCheck deal with a leftover journal, then gathers findings in a CheckResult, while a
 * ToolError means that no judgement could be reached.
 */
#include "atlasdb.h"

#include "thumbnailcheck.h"

#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/databasefile.h"
#include "engine/engineerror.h"
#include "engine/statement.h"
#include "measure/measureschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace florasta::tools {

using engine::Connection;

std::unique_ptr<engine::AtlasLink> openPollenAtlas(const engine::AtlasLink::Address &atlas,
                                                   engine::AtlasLink::Access access) {
    auto db = engine::AtlasLink::open(atlas, access);
    // file() is null for a server atlas, which therefore skips this check.
    if (engine::Connection *file = db->file()) {
        const QStringList differences = data::checkPollenSchema(*file);
        if (!differences.isEmpty()) {
            throw ToolError(ToolError::Io,
                            QStringLiteral("%1: not a pollen table: %2")
                                .arg(atlas.where, differences.join(QLatin1StringView("; "))));
        }
    }
    return db;
}

// A path that does not exist counts as a file and comes back unchanged, so the error arises where
// it is opened.
QString atlasPath(const QString &dirOrFile) {
    if (QFileInfo(dirOrFile).isDir())
        return QDir(dirOrFile).filePath(QLatin1StringView(data::PollenTableFile));
    return dirOrFile;
}

QString buildAtlasFile(const QString &dir, const std::function<void(const QString &file)> &fill) {
    if (!QDir().mkpath(dir))
        throw ToolError(ToolError::Io, QStringLiteral("%1: cannot create the directory").arg(dir));
    const QString target = QDir(dir).filePath(QLatin1StringView(data::PollenTableFile));
    // Refuses early, before fill does its work; the rename below settles the case of a file that
    // appears later.
    if (QFileInfo::exists(target)) {
        throw ToolError(
            ToolError::Io,
            QStringLiteral("%1: the file exists already; it is left as it is").arg(target));
    }

    // Build the table in a file of our own beside the target, then give it the target's name
    // only if no file took that name meanwhile.
    QTemporaryFile temporary(QDir(dir).filePath(QStringLiteral(".Floratab.db.XXXXXX")));
    if (!temporary.open()) {
        throw ToolError(ToolError::Io, QStringLiteral("%1: %2").arg(dir, temporary.errorString()));
    }
    // Closing keeps the empty file and its name, so fill can open it by path. If fill throws, the
    // destructor of temporary removes the file.
    temporary.close();
    fill(temporary.fileName());
    // QTemporaryFile creates its file for the owner alone; the finished atlas is to be readable by
    // others too.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                             QFile::ReadOther);
    // QFile::rename fails rather than replace an existing file, so the name is taken only if it is
    // still free.
    if (!QFile::rename(temporary.fileName(), target)) {
        throw ToolError(
            ToolError::Io,
            QStringLiteral("%1: cannot create the file (it may exist already)").arg(target));
    }
    // Only after the rename has worked: until here each failure should still delete the temporary
    // file.
    temporary.setAutoRemove(false);
    return target;
}

QString createAtlas(const QString &dir) {
    return buildAtlasFile(dir, [](const QString &file) {
        // Both the transaction and the connection end with this lambda, so the file is committed
        // and closed before it is renamed.
        const auto db = Connection::openFile(file, Connection::Mode::Create);
        Connection::Transaction transaction(*db);
        for (const QString &statement : data::pollenTableDdl())
            db->exec(statement);
        transaction.commit();
    });
}

namespace {

// Opens the atlas for the check. A read-only connection cannot roll a leftover journal back
// and would fail every read with "attempt to write a readonly database", so a file with a
// journal beside it is opened for writing: its first read undoes the unfinished change.
std::unique_ptr<Connection> openForCheck(const QString &path, CheckResult &result) {
    const QString journal = path + QStringLiteral("-journal");
    if (!engine::hasHotJournal(path))
        return Connection::openFile(path, Connection::Mode::ReadOnly);
    const QString waiting =
        QStringLiteral("%1: an unfinished change is waiting to be undone (%2): ")
            .arg(path, journal);
    std::unique_ptr<Connection> db;
    try {
        db = Connection::openFile(path, Connection::Mode::ReadWrite);
    } catch (const engine::EngineError &error) {
        // arg() applies only to the right-hand text, so a percent sign in the path within waiting
        // is not taken for a placeholder.
        throw ToolError(ToolError::Io,
                        waiting + QStringLiteral("it cannot be undone here (%1); check the file "
                                                 "where it and its folder can be written")
                                      .arg(error.message()));
    }
    // A journal that is still hot after opening belongs to a program at work, so the check stops
    // instead of judging a half-made change.
    if (engine::hasHotJournal(path))
        throw ToolError(ToolError::Io,
                        waiting + QStringLiteral("another program is changing the file; check "
                                                 "again when it has finished"));
    result.notes << QStringLiteral("an unfinished change, left when a program ended while "
                                   "writing, was undone");
    return db;
}

} // namespace

CheckResult checkAtlas(const QString &path) {
    CheckResult result;
    engine::checkTableFile(path);
    const std::unique_ptr<Connection> db = openForCheck(path, result);

    engine::Statement integrity(*db, QStringLiteral("PRAGMA integrity_check"));
    // SQLite answers a sound file with the single row "ok" and a damaged one with a row for each
    // finding.
    while (integrity.step()) {
        const QString line = QString::fromUtf8(integrity.value(0).bytes);
        if (line != u"ok")
            result.problems << QStringLiteral("integrity: %1").arg(line);
    }
    // Differences are collected and do not stop the later checks; only a raised error does, and it
    // gets the path put in front.
    try {
        result.problems << data::checkPollenSchema(*db);
        checkThumbnails(*db, result);
        result.problems << measure::checkMeasureTables(*db);
    } catch (const Error &error) {
        throw ToolError(ToolError::Io, QStringLiteral("%1: %2").arg(path, error.message()));
    }
    return result;
}

} // namespace florasta::tools
