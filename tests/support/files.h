#pragma once

#include <QByteArray>
#include <QString>

namespace florasta::support {

// The file's bytes, or "<unreadable>" when it is missing or cannot be read, so a comparison
// shows why it failed.
QByteArray fileBytes(const QString &path);

// Creates or replaces `path` with `bytes`; a file that cannot be written fails the test.
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace florasta::support
