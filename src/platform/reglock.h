#pragma once

#include <QLockFile>
#include <QString>

namespace florasta::platform {

// The lock file that guards changes of the registry file `file`.
QString registryLockPath(const QString &file);

// Takes `lock` (made on registryLockPath(file)), waiting up to `timeoutMs` for another program's
// change to end. Returns why it cannot: "The registry file <file> is locked by another program".
//
// A writer killed while it held the lock leaves the lock file behind, and perhaps the temporary
// file its save was writing (`<file>.` and six letters or digits, where the file system cannot
// write unnamed temporary files). Such a lock is broken at once when its process is gone, or when
// it is empty (the writer died between creating it and writing its process id) and older than
// two seconds; the saves that writer began after taking it are deleted once the lock is ours.
// A lock whose holder still runs is never broken early.
QString lockRegistryFile(QLockFile &lock, const QString &file, int timeoutMs);

} // namespace florasta::platform
