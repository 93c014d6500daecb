#pragma once

#include <QString>

namespace florasta::platform {

// What tells one version of a file's content from another without reading it: device, inode,
// size, modification and status-change times to the nanosecond. An atomic replace gives a new
// inode; a write in place moves the status-change time, which no program can set back.
//
// A file changed within the last second may change again within the same tick of the file
// system's clock and keep every field: such a stamp is not trusted (valid() is false), so the
// file is read afresh until its last change lies safely in the past.
class FileStamp {
public:
    FileStamp() = default;
    // The stamp of the open file `fd`, taken before its bytes are read.
    static FileStamp ofOpenFile(int fd);
    // The stamp of `path` as it is now; invalid when it does not exist.
    static FileStamp ofPath(const QString &path);

    bool valid() const { return m_valid; }
    // Only a trusted stamp matches anything.
    bool sameFileAs(const FileStamp &other) const;

private:
    static FileStamp fromStat(const void *st);

    bool m_valid = false;
    quint64 m_device = 0, m_inode = 0;
    qint64 m_size = 0;
    qint64 m_modifiedNs = 0, m_changedNs = 0;
};

} // namespace florasta::platform
