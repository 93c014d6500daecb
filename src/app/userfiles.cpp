/*
 * Copies the shipped sample atlas and example searches into the user's folders. The two parts are
 * decided separately, each by what already exists, so running it at every start does nothing more
 * once both are there.
 */
#include "userfiles.h"

#include "runvalues.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace florasta::app {

namespace {

const QString AtlasFile = QStringLiteral("Floratab.db");

// QFile::copy() refuses a target that exists, so a file already there raises instead of being
// overwritten.
void copyShipped(const QString &from, const QString &to) {
    if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, to))
        throw Error(QStringLiteral("Cannot make %1 from %2")
                        .arg(QDir::toNativeSeparators(to), QDir::toNativeSeparators(from)));
    // Installed files are read-only; the user's copy is theirs to change.
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
}

} // namespace

void seedUserFiles(const RunValues &run) {
    if (run.userDir == run.resourceDir)
        return;
    const QString defaultData = QDir::cleanPath(run.userDir + QStringLiteral("Pollen"));
    const QString shippedAtlas = run.resourceDir + QStringLiteral("Pollen/") + AtlasFile;
    // Both sides are cleaned, so a closing "/" does not matter: userDir /home/u/ gives
    // /home/u/Pollen, which a dataDir of /home/u/Pollen/ matches.
    if (QDir::cleanPath(run.dataDir) == defaultData &&
        !QFileInfo::exists(defaultData + u'/' + AtlasFile) && QFileInfo::exists(shippedAtlas))
        copyShipped(shippedAtlas, defaultData + u'/' + AtlasFile);

    const QDir userSql(run.userDir + QStringLiteral("sql"));
    // The folder itself is the mark: example searches the user deleted from it do not come back.
    if (userSql.exists())
        return;
    if (!QDir().mkpath(userSql.path()))
        throw Error(QStringLiteral("Cannot make the folder %1")
                        .arg(QDir::toNativeSeparators(userSql.path())));
    const QDir shippedSql(run.resourceDir + QStringLiteral("sql"));
    for (const QString &name : shippedSql.entryList(QDir::Files))
        copyShipped(shippedSql.filePath(name), userSql.filePath(name));
}

} // namespace florasta::app
