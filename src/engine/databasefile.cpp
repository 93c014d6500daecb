/*
 * Looks at a table file before SQLite gets to it and finds the file that a table name stands for.
 * checkTableFile works from plain reads of the header and the file size, and stops early when
 * hasHotJournal reports a rollback that SQLite still has to do. hasHotJournal opens a probing
 * connection only after its cheaper file tests leave the question open.
 */
#include "databasefile.h"

#include "connection.h"
#include "engineerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace florasta::engine {

namespace {

constexpr int headerSize = 100;

} // namespace

bool hasHotJournal(const QString &path) {
    QFile journal(path + QStringLiteral("-journal"));
    if (!journal.exists() || journal.size() == 0)
        return false;
    // A journal that cannot be looked into is taken as hot: SQLite, opening the file for
    // writing, then says what is wrong with it.
    if (journal.open(QIODevice::ReadOnly)) {
        char first = 0;
        if (!journal.getChar(&first) || first == 0)
            return false;
    }
    if (QFileInfo(path).size() == 0)
        return false;
    try {
        // A writer still holding the file means the journal belongs to a change in progress, so it
        // is not hot.
        return !Connection::openFile(path, Connection::Mode::Probe)->writerHoldsFile();
    } catch (const EngineError &) {
        // A probe that fails proves no live writer, so the journal counts as hot, as an unreadable
        // one does.
        return true;
    }
}

void checkTableFile(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw EngineError(QStringLiteral("Table not found: %1").arg(path));
    if (info.isDir())
        throw EngineError(QStringLiteral("Table not found: %1 is a directory").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(
            QStringLiteral("Cannot read the table file %1: %2").arg(path, file.errorString()));
    const QByteArray header = file.read(headerSize);
    const qint64 size = file.size();
    if (header.size() < headerSize || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        throw EngineError(QStringLiteral("%1 is not a database file").arg(path));

    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    quint32 pageSize = qFromBigEndian<quint16>(bytes + 16);
    // The 16-bit field cannot hold 65536, so the format writes that size as 1.
    if (pageSize == 1)
        pageSize = 65536;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
    // 992.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        throw EngineError(QStringLiteral("%1 is not a database file").arg(path));
    // With a rollback pending, the size and page count may be those of a half-done change, so they
    // are not judged.
    if (hasHotJournal(path))
        return;

    // The page count in the header is trustworthy only when the writer that set it also set
    // the "version valid for" number to the change counter.
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    const quint32 pageCount = qFromBigEndian<quint32>(bytes + 28);
    const qint64 expected = qint64(pageSize) * pageCount;
    const bool countKnown = changeCounter == validFor && pageCount > 0;
    // With 4096-byte pages and a known count of 10, a file of 36864 bytes is short of 40960. When
    // the count is not known, only a broken last page shows: 40000 bytes leave a remainder of
    // 3136.
    if ((countKnown && size < expected) || size % pageSize != 0)
        throw EngineError(QStringLiteral("%1 is truncated (%2 bytes, %3 expected); restore it "
                                         "from a backup")
                              .arg(path)
                              .arg(size)
                              .arg(countKnown ? expected : (size / pageSize + 1) * pageSize));
}

QString findTableFile(const QString &directory, const QString &name) {
    QString fileName = name;
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty())
        fileName += QStringLiteral(".db");
    else if (suffix.compare(QLatin1String("db"), Qt::CaseInsensitive) != 0)
        throw EngineError(QStringLiteral("Unsupported table type .%1: %2 (tables are .db files)")
                              .arg(suffix, name));
    const QDir dir(directory);
    const QString exact =
        QDir::isAbsolutePath(fileName) ? QDir::cleanPath(fileName) : dir.filePath(fileName);
    if (QFileInfo::exists(exact) || QDir::isAbsolutePath(fileName))
        return exact;
    // Reached only for a relative name without an exact match; the first entry that matches wins.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return exact;
}

} // namespace florasta::engine
