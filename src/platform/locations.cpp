/*
 * Decides where program, shipped and user files lie by looking for one marker file, first beside
 * the program and then in the shared folder.
 */
#include "locations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace florasta::platform {

namespace {

// The English language file is the one read-only file every layout ships.
const QString Marker = QStringLiteral("Wlang32.44");

QString withSlash(QString dir) {
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

} // namespace

Locations locationsFor(const QString &programDir, const QString &userDataDir) {
    const QString program = withSlash(programDir);
    Locations found{program, program, program};
    if (QFileInfo::exists(program + Marker))
        return found;
    // From "/opt/bin/" this gives "/opt/share/florasta/"; cleanPath drops the final slash, so it
    // is put back.
    const QString shared =
        withSlash(QDir::cleanPath(program + QStringLiteral("../share/florasta")));
    // Without the marker here either, all three folders stay the program's own.
    if (QFileInfo::exists(shared + Marker)) {
        found.resourceDir = shared;
        found.userDir = withSlash(userDataDir);
    }
    return found;
}

QString userDataDirectory() {
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           QStringLiteral("florasta/");
}

} // namespace florasta::platform
