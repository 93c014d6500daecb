#include "reglock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <optional>
#include <signal.h>

namespace florasta::platform {

namespace {

// A live writer fills its lock file microseconds after creating it; only one that died in
// between leaves it empty for long.
constexpr qint64 EmptyLockStaleMs = 2000;
constexpr unsigned long PollMs = 20;

bool processRunning(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// When the lock at `lockPath` was left by a writer that is gone: the time it was taken.
std::optional<QDateTime> abandonedSince(const QString &lockPath) {
    const QFileInfo info(lockPath);
    if (!info.exists())
        return std::nullopt;
    const QDateTime taken = info.lastModified();
    if (info.size() == 0) {
        if (taken.msecsTo(QDateTime::currentDateTime()) > EmptyLockStaleMs)
            return taken;
        return std::nullopt;
    }
    qint64 pid = 0;
    QString host, application;
    const QLockFile holder(lockPath);
    if (holder.getLockInfo(&pid, &host, &application) && host == QSysInfo::machineHostName() &&
        !processRunning(pid))
        return taken;
    return std::nullopt;
}

// QSaveFile's temporary name: the file's name, a dot and six letters or digits.
bool isSaveLeftover(const QString &name, const QString &fileName) {
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName + u'.'))
        return false;
    for (const QChar c : QStringView(name).last(6))
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    return true;
}

void removeSaveLeftovers(const QString &file, const QDateTime &since) {
    const QFileInfo target(file);
    const QDir dir = target.dir();
    const QString fileName = target.fileName();
    const QStringList candidates =
        dir.entryList({fileName + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString &name : candidates) {
        // Anything older was there before the dead writer took the lock, so it is not its save.
        if (isSaveLeftover(name, fileName) && QFileInfo(dir.filePath(name)).lastModified() >= since)
            QFile::remove(dir.filePath(name));
    }
}

} // namespace

QString registryLockPath(const QString &file) {
    return file + QStringLiteral(".lock");
}

QString lockRegistryFile(QLockFile &lock, const QString &file, int timeoutMs) {
    const QString lockPath = registryLockPath(file);
    const QDeadlineTimer deadline(timeoutMs);
    std::optional<QDateTime> deadWriterSince;
    for (;;) {
        if (const auto since = abandonedSince(lockPath)) {
            // Refused while anyone holds the file's native lock, as a live writer does.
            QLockFile abandoned(lockPath);
            if (abandoned.removeStaleLockFile() && (!deadWriterSince || *since < *deadWriterSince))
                deadWriterSince = since;
        }
        if (lock.tryLock(0))
            break;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return QStringLiteral("The registry file %1 is locked by another program").arg(file);
        QThread::msleep(PollMs);
    }
    if (deadWriterSince)
        removeSaveLeftovers(file, *deadWriterSince);
    return {};
}

} // namespace florasta::platform
