#include "atlasbackup.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace florasta::app {

namespace {

[[noreturn]] void fail(const QString &backup, const QString &reason) {
    throw Error(QStringLiteral("The atlas could not be copied to %1 (%2); nothing was cleared")
                    .arg(QDir::toNativeSeparators(backup), reason));
}

// The dated copies of `tableFile`, oldest first.
QFileInfoList datedBackups(const QString &tableFile) {
    const QFileInfo table(tableFile);
    const QRegularExpression dated(
        QStringLiteral("^%1\\.\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d(-\\d+)?\\.bak$")
            .arg(QRegularExpression::escape(table.fileName())));
    QFileInfoList found;
    const QFileInfoList all = table.dir().entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &file : all)
        if (dated.match(file.fileName()).hasMatch())
            found.append(file);
    return found;
}

// Renames the newest copy to its dated name, so the new copy does not replace it.
void keepOlderCopy(const QString &tableFile, const QString &backup) {
    const QFileInfo older(backup);
    if (!older.exists())
        return;
    const QString dated = datedBackupPathFor(tableFile, older.lastModified());
    QString target = dated;
    // Two copies within a minute: the later one gets a number.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = dated.chopped(4) + u'-' + QString::number(n) + QStringLiteral(".bak");
    if (!QFile::rename(backup, target))
        fail(backup, QStringLiteral("the older copy cannot be kept as %1")
                         .arg(QDir::toNativeSeparators(target)));
}

void dropOldestCopies(const QString &tableFile) {
    QFileInfoList dated = datedBackups(tableFile);
    while (dated.size() > KeptOlderBackups) {
        // A copy that cannot be removed stays; it costs room, not data.
        QFile::remove(dated.takeFirst().absoluteFilePath());
    }
}

} // namespace

QString backupPathFor(const QString &tableFile) {
    return tableFile + QStringLiteral(".bak");
}

QString datedBackupPathFor(const QString &tableFile, const QDateTime &made) {
    return tableFile + u'.' + made.toString(QStringLiteral("yyyy-MM-ddTHH-mm")) +
           QStringLiteral(".bak");
}

void backUpTableFile(const QString &tableFile) {
    const QString backup = backupPathFor(tableFile);
    QFile source(tableFile);
    if (!source.open(QIODevice::ReadOnly))
        fail(backup, source.errorString());
    QSaveFile target(backup);
    if (!target.open(QIODevice::WriteOnly))
        fail(backup, target.errorString());
    // In pieces: an atlas with its pictures runs to hundreds of megabytes.
    constexpr qint64 Piece = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(Piece);
        if (bytes.isEmpty() && source.error() != QFileDevice::NoError)
            fail(backup, source.errorString());
        if (target.write(bytes) != bytes.size())
            fail(backup, target.errorString());
    }
    keepOlderCopy(tableFile, backup);
    if (!target.commit())
        fail(backup, target.errorString());
    dropOldestCopies(tableFile);
}

} // namespace florasta::app
