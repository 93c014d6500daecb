#include "atlasbackup.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace florasta::app {

namespace {

[[noreturn]] void fail(const QString &backup, const QString &reason) {
    throw Error(QStringLiteral("The atlas could not be copied to %1 (%2); nothing was cleared")
                    .arg(QDir::toNativeSeparators(backup), reason));
}

} // namespace

QString backupPathFor(const QString &tableFile) {
    return tableFile + QStringLiteral(".bak");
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
    if (!target.commit())
        fail(backup, target.errorString());
}

} // namespace florasta::app
