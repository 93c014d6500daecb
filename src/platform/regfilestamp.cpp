#include "regfilestamp.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

namespace florasta::platform {

namespace {

// Longer than the coarsest clock of a file system a registry folder is likely to sit on (ext4
// without nanosecond timestamps, network shares): within it two changes can share every field.
constexpr qint64 UntrustedNs = 1'000'000'000;

qint64 nanoseconds(const timespec &t) {
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

FileStamp FileStamp::fromStat(const void *data) {
    const auto &st = *static_cast<const struct stat *>(data);
    FileStamp stamp;
    stamp.m_device = quint64(st.st_dev);
    stamp.m_inode = quint64(st.st_ino);
    stamp.m_size = qint64(st.st_size);
    stamp.m_modifiedNs = nanoseconds(st.st_mtim);
    stamp.m_changedNs = nanoseconds(st.st_ctim);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 lastChange = std::max(stamp.m_modifiedNs, stamp.m_changedNs);
    stamp.m_valid = nanoseconds(now) - lastChange >= UntrustedNs;
    return stamp;
}

FileStamp FileStamp::ofOpenFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? fromStat(&st) : FileStamp();
}

FileStamp FileStamp::ofPath(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? fromStat(&st) : FileStamp();
}

bool FileStamp::sameFileAs(const FileStamp &other) const {
    return m_valid && other.m_valid && m_device == other.m_device && m_inode == other.m_inode &&
           m_size == other.m_size && m_modifiedNs == other.m_modifiedNs &&
           m_changedNs == other.m_changedNs;
}

} // namespace florasta::platform
