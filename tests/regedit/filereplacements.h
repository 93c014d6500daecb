#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

namespace florasta::regedit::testing {

// Counts how often a file is replaced by renaming a new one into place, which is how every
// registry write lands: each count is one write that another program could see.
class FileReplacements {
public:
    explicit FileReplacements(const QString &file)
        : m_name(QFile::encodeName(QFileInfo(file).fileName()))
        , m_fd(inotify_init1(IN_NONBLOCK)) {
        // Creations are watched too though not counted: the kernel may fold a rename event into
        // an identical one right before it, and every write creates its temporary file between.
        inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                          IN_MOVED_TO | IN_CREATE);
    }
    ~FileReplacements() { ::close(m_fd); }
    FileReplacements(const FileReplacements &) = delete;
    FileReplacements &operator=(const FileReplacements &) = delete;

    // Replacements since the last call (or since construction).
    int take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len && QByteArray(event->name) == m_name)
                    ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    QByteArray m_name;
    int m_fd;
};

} // namespace florasta::regedit::testing
