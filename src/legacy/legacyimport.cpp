#include "legacyimport.h"

#include "blobfile.h"
#include "fieldmap.h"
#include "fieldvalues.h"
#include "legacyfiles.h"
#include "paradoxtable.h"
#include "recordvalues.h"

#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace florasta::legacy {
namespace {

using data::ColumnKind;

const ColumnSource *numberSource(const FieldMap &map) {
    for (const ColumnSource &source : map.columns) {
        if (source.column->kind == ColumnKind::AutoInc)
            return source.field ? &source : nullptr;
    }
    return nullptr;
}

// The old record numbers are kept when every record has one and they rise in the table's
// order, as an unkeyed table or one keyed on the number holds them. Otherwise (a table keyed
// on a name) the atlas, which lists records by number, would show them in another order, so
// they are numbered afresh in the table's order.
bool keepsNumbers(const ParadoxTable &table, const FieldMap &map) {
    const ColumnSource *source = numberSource(map);
    if (!source)
        return false;
    auto records = table.records();
    QByteArrayView record;
    qint64 previous = 0;
    while (records.next(record)) {
        const std::optional<qint64> number =
            integerValue(record.sliced(source->field->offset, source->field->size));
        if (!number || *number <= previous)
            return false;
        previous = *number;
    }
    return true;
}

QString insertSql() {
    QStringList names;
    QStringList marks;
    for (const data::PollenColumn &column : data::pollenColumns()) {
        names << QLatin1StringView(column.name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1StringView(data::PollenTableName), names.join(u','), marks.join(u','));
}

// Writes what the system still holds of a file or folder to the disk.
void syncToDisk(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced) {
        throw Error(QStringLiteral("%1: cannot be written to the disk: %2")
                        .arg(path, qt_error_string(error)));
    }
}

// Starts the disk writing the new file while the old one is still being read, so that the sync
// at the end has little left to wait for: the kernel otherwise holds the written pages back
// until the sync asks for all of them at once.
class EarlyWriting {
public:
    explicit EarlyWriting(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~EarlyWriting() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    EarlyWriting(const EarlyWriting &) = delete;
    EarlyWriting &operator=(const EarlyWriting &) = delete;

    void wrote(qint64 bytes) {
        m_pending += bytes;
        if (m_pending < Step || m_fd < 0)
            return;
        m_pending = 0;
        // Only a start: the final sync still decides whether it all reached the disk.
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }

private:
    static constexpr qint64 Step = 16 << 20;
    int m_fd;
    qint64 m_pending = 0;
};

// Fills the new atlas file at `path` with every record of `table`.
void fill(const QString &path, const ParadoxTable &table, const FieldMap &map, RecordValues &values,
          bool keepNumbers, const tools::TransferProgress &progress, LegacyImportResult &result) {
    const auto db = engine::Connection::openFile(path, engine::Connection::Mode::Create);
    // No journal and no syncs while the file is built: it has no name yet, any failure throws it
    // away, and it is made durable once, whole, before it takes the atlas's name. A normal
    // atlas keeps the engine's journal and syncs, as every later connection to this one does.
    db->exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    db->exec(QStringLiteral("PRAGMA synchronous=OFF"));
    // Pictures are most of an old atlas's bytes, and SQLite keeps a value larger than a page in
    // a chain of pages, each written on its own: in pages of 64 KB a 900 KB picture is 14 of
    // them, not 220. The page size is the file's own and any size is a whole atlas to the
    // engine, so the atlas keeps it.
    db->exec(QStringLiteral("PRAGMA page_size=65536"));
    engine::Connection::Transaction transaction(*db);
    for (const QString &statement : data::pollenTableDdl())
        db->exec(statement);
    engine::Statement insert(*db, insertSql());
    const ColumnSource *numbers = keepNumbers ? numberSource(map) : nullptr;
    const qint64 total = table.recordCount();
    if (progress && !progress(0, total))
        throw tools::TransferCancelled();
    auto records = table.records();
    QByteArrayView record;
    qint64 done = 0;
    EarlyWriting writing(path);
    while (records.next(record)) {
        ++done;
        const qint64 number =
            numbers ? *integerValue(record.sliced(numbers->field->offset, numbers->field->size))
                    : done;
        const QList<engine::SqlValue> row = values.convert(record, number);
        engine::Statement::Use use(insert);
        for (int i = 0; i < row.size(); ++i)
            insert.bind(i + 1, row[i]);
        insert.step();
        qint64 bytes = 0;
        for (const engine::SqlValue &value : row)
            bytes += value.bytes.size();
        writing.wrote(bytes);
        result.notes << values.takeNotes();
        // Records with pictures take longest; asking often keeps Cancel quick.
        if (progress && (done % 16 == 0 || done == total) && !progress(done, total))
            throw tools::TransferCancelled();
    }
    transaction.commit();
    result.records = int(done);
    result.pictures = values.pictures();
}

} // namespace

LegacyImportResult importLegacyAtlas(const QString &tableFile, const QString &newDir,
                                     const tools::TransferProgress &progress) {
    LegacyImportResult result;
    result.atlas = QDir(newDir).filePath(QLatin1StringView(data::PollenTableFile));
    if (QFileInfo::exists(result.atlas)) {
        throw Error(QStringLiteral("%1: an atlas is there already; it is left as it is. Choose "
                                   "another folder for the imported atlas")
                        .arg(result.atlas));
    }
    const ParadoxTable table(tableFile);
    BlobFile blobs(blobFileBeside(tableFile));
    const FieldMap map = mapFields(table);
    result.notes << map.notes;
    int codePage = table.codePage();
    if (!isKnownCodePage(codePage)) {
        result.notes << QStringLiteral("the table declares code page %1, which cannot be read "
                                       "here; its text is read as code page 1252")
                            .arg(codePage);
        codePage = 1252;
    }
    const bool keepNumbers = keepsNumbers(table, map);
    if (!keepNumbers && table.recordCount() > 0) {
        result.notes << QStringLiteral("the records are numbered afresh in the table's order, "
                                       "since the old numbers are missing or do not follow it");
    }
    RecordValues values(map, blobs, codePage);

    if (!QDir().mkpath(newDir))
        throw Error(QStringLiteral("%1: cannot create the folder").arg(newDir));
    QTemporaryFile temporary(QDir(newDir).filePath(QStringLiteral(".Floratab.db.XXXXXX")));
    if (!temporary.open())
        throw Error(QStringLiteral("%1: %2").arg(newDir, temporary.errorString()));
    temporary.close();
    fill(temporary.fileName(), table, map, values, keepNumbers, progress, result);
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                             QFile::ReadOther);
    // Whole on the disk before it has the name, so a power cut never leaves half an atlas
    // under it.
    syncToDisk(temporary.fileName());
    // The rename never replaces a file that took the name meanwhile.
    if (!QFile::rename(temporary.fileName(), result.atlas)) {
        throw Error(
            QStringLiteral("%1: cannot create the file (it may exist already)").arg(result.atlas));
    }
    temporary.setAutoRemove(false);
    // The name itself lasts once the folder is synced; an atlas whose name may not last is not
    // left behind.
    try {
        syncToDisk(newDir);
    } catch (const Error &) {
        QFile::remove(result.atlas);
        throw;
    }
    return result;
}

} // namespace florasta::legacy
