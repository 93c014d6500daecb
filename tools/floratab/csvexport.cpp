/*
 * Reads the pollen table from an atlas file or a server and writes it as CSV, with the pictures as
 * separate files when a folder is asked for. RecordWriter fixes the column list once and derives
 * the header, the SELECT statements and the cells from it. exportCsv sends each row through it
 * into a memory buffer, which is flushed to the CSV file as it fills, while PictureFolder collects
 * the pictures under a temporary name. Once the last row is written, the picture folder gets its
 * final name first and the CSV second.
 */
#include "csvexport.h"

#include "atlasdb.h"
#include "csvwriter.h"
#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/graphiccodec.h"
#include "engine/tableschema.h"
#include "engine/textcodec.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <limits>

namespace florasta::tools {
namespace {

using data::ColumnKind;
using data::PollenColumn;

// Written to the file in pieces of about this size, so memory stays flat for any atlas.
constexpr qsizetype FlushSize = 1 << 20;
// Records read at a time: a server hands a statement's rows over all at once, pictures and all.
constexpr int BatchSize = 64;

// A value of format None gets the bmp ending too, so each picture has an extension. Leaving out a
// default label lets the compiler warn when a format is added.
QString extensionOf(engine::GraphicFormat format) {
    switch (format) {
    case engine::GraphicFormat::Jpeg:
        return QStringLiteral("jpg");
    case engine::GraphicFormat::Png:
        return QStringLiteral("png");
    case engine::GraphicFormat::WebP:
        return QStringLiteral("webp");
    case engine::GraphicFormat::Bitmap:
    case engine::GraphicFormat::None:
        break;
    }
    return QStringLiteral("bmp");
}

// The pictures folder while it is written: a hidden folder beside the target, given the
// target's name only when the whole export has succeeded.
class PictureFolder {
public:
    PictureFolder(const QString &target, const QString &csvFile)
        : m_target(QDir::cleanPath(QFileInfo(target).absoluteFilePath()))
        , m_csvDir(QFileInfo(csvFile).absoluteDir()) {
        // Hidden entries count as content, because commit() removes this folder to free its name.
        // Checking before anything is created means a refusal leaves no trace.
        const QDir targetDir(m_target);
        if (targetDir.exists() &&
            !targetDir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            throw ToolError(ToolError::Io,
                            QStringLiteral("%1: the folder holds files already; choose an empty "
                                           "or new folder for the pictures")
                                .arg(m_target));
        }
        const QString parent = QFileInfo(m_target).absolutePath();
        if (!QDir().mkpath(parent))
            throw ToolError(ToolError::Io,
                            QStringLiteral("%1: cannot create the folder").arg(parent));
        // Made in the target's parent so that the later rename stays within one file system.
        // QTemporaryDir fills in the X's and deletes the folder on destruction, which cleans up
        // after a failure or a cancel.
        m_temporary.emplace(QDir(parent).filePath(QStringLiteral(".pictures-XXXXXX")));
        if (!m_temporary->isValid())
            throw ToolError(ToolError::Io,
                            QStringLiteral("%1: %2").arg(parent, m_temporary->errorString()));
    }

    // Writes the picture and returns the path the CSV holds.
    QString write(qint64 record, const char *column, const QByteArray &stored) {
        // Number and column together keep the names apart, and the extension follows the stored
        // content: a JPEG gives 12-PlantPic.jpg, a PNG in the same place 12-PlantPic.png.
        const QString name =
            QStringLiteral("%1-%2.%3")
                .arg(record)
                .arg(QLatin1StringView(column), extensionOf(engine::graphicFormat(stored)));
        QFile file(QDir(m_temporary->path()).filePath(name));
        const QByteArray content = engine::graphicContent(stored);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            throw ToolError(ToolError::Io, QStringLiteral("%1: %2").arg(
                                               QDir(m_target).filePath(name), file.errorString()));
        }
        // The file still lies in the temporary folder, but the path is built from the final one,
        // where commit() will put it. For a CSV in /a and the target /a/pics, the cell reads
        // pics/12-PlantPic.jpg.
        return m_csvDir.relativeFilePath(QDir(m_target).filePath(name));
    }

    // Call this after the last write(), which needs the temporary path. When the target does not
    // exist, rmdir fails and its result is ignored, as the name is free already.
    void commit() {
        QDir().rmdir(m_target); // empty, checked above
        if (!QDir().rename(m_temporary->path(), m_target))
            throw ToolError(ToolError::Io,
                            QStringLiteral("%1: cannot create the folder").arg(m_target));
        // Switched off only after the rename, so that a throw above still deletes the temporary
        // folder.
        m_temporary->setAutoRemove(false);
    }

private:
    QString m_target;
    QDir m_csvDir;
    std::optional<QTemporaryDir> m_temporary;
};

// Position i in m_columns is also the position in the header, in both SELECT lists and in the rows
// they return. A column skipped in the constructor is therefore missing from all of them alike.
class RecordWriter {
public:
    explicit RecordWriter(bool pictures)
        : m_pictures(pictures) {
        QStringList names;
        for (const PollenColumn &column : data::pollenColumns()) {
            if (column.kind == ColumnKind::Graphic && !pictures)
                continue;
            m_columns << &column;
            names << engine::sqlIdentifier(QLatin1StringView(column.name));
        }
        const QString record = engine::sqlIdentifier(QLatin1StringView(data::RecordNumberColumn));
        const QString select =
            QStringLiteral("SELECT %1 FROM %2")
                .arg(names.join(u','),
                     engine::sqlIdentifier(QLatin1StringView(data::PollenTableName)));
        // Continues from the last record number instead of an offset, so records added or removed
        // behind that point do not shift the next batch.
        m_batch = select +
                  QStringLiteral(" WHERE %1 > ?1 ORDER BY %1 LIMIT %2").arg(record).arg(BatchSize);
        m_one = select + QStringLiteral(" WHERE %1 = ?1").arg(record);
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (i > 0)
                m_header.append(',');
            appendCsvField(m_header, QByteArrayView(m_columns[i]->name));
        }
        m_header.append(CsvLineEnd);
    }

    const QByteArray &header() const { return m_header; }
    // The records after `after`, by record number, a batch at a time.
    const QString &batch() const { return m_batch; }
    const QString &one() const { return m_one; }

    void append(const engine::AtlasRow &row, QByteArray &out, PictureFolder *pictures,
                ExportResult &result);

private:
    bool m_pictures;
    QList<const PollenColumn *> m_columns;
    QString m_batch;
    QString m_one;
    QByteArray m_header;
};

void RecordWriter::append(const engine::AtlasRow &row, QByteArray &out, PictureFolder *pictures,
                          ExportResult &result) {
    // Relies on the record number being the first column selected; it names the picture files and
    // the notes.
    const qint64 record = row.integer(0);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            out.append(',');
        const PollenColumn &column = *m_columns[i];
        const engine::SqlValue value = row.value(int(i));
        // The comma is already written, so a null leaves an empty field and the later cells keep
        // their places.
        if (value.isNull())
            continue;
        switch (column.kind) {
        case ColumnKind::AutoInc:
        case ColumnKind::Logical:
            // An integer is printed as stored; a value of another type goes through the row's own
            // conversion to an integer.
            out.append(QByteArray::number(value.type == engine::SqlValue::Type::Integer
                                              ? value.integer
                                              : row.integer(int(i))));
            break;
        case ColumnKind::Text:
        case ColumnKind::Memo:
            if (engine::isWellFormedUtf8(value.bytes)) {
                appendCsvField(out, value.bytes);
            } else {
                // An old value in a code page of its own: written as near as UTF-8 allows.
                appendCsvField(out, QString::fromUtf8(value.bytes).toUtf8());
                result.notes << QStringLiteral("record %1: %2 is not UTF-8; written with "
                                               "replacement characters")
                                    .arg(record)
                                    .arg(QLatin1StringView(column.name));
            }
            break;
        case ColumnKind::Graphic:
            // The caller must pass a folder whenever the writer was made with pictures, as
            // exportCsv does. An empty value leaves an empty cell and is not counted.
            if (!value.bytes.isEmpty() && m_pictures) {
                appendCsvField(out, pictures->write(record, column.name, value.bytes).toUtf8());
                ++result.pictures;
            }
            break;
        }
    }
    out.append(CsvLineEnd);
    ++result.records;
}

// A short write counts as a failure, and the buffer is emptied only once all of it has been
// accepted.
void flush(QSaveFile &file, QByteArray &buffer) {
    if (file.write(buffer) != buffer.size())
        throw ToolError(ToolError::Io,
                        QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    buffer.clear();
}

qint64 countRecords(engine::AtlasLink &db) {
    return db
        .firstValue(QStringLiteral("SELECT count(*) FROM %1")
                        .arg(engine::sqlIdentifier(QLatin1StringView(data::PollenTableName))))
        .value_or(engine::SqlValue())
        .integer;
}

} // namespace

ExportResult exportCsv(const QString &atlasFile, const QString &csvFile,
                       const ExportOptions &options, const TransferProgress &progress) {
    return exportCsv(engine::AtlasLink::Address{false, atlasFile}, csvFile, options, progress);
}

ExportResult exportCsv(const engine::AtlasLink::Address &atlas, const QString &csvFile,
                       const ExportOptions &options, const TransferProgress &progress) {
    // Opened first, so that an atlas that cannot be read fails before any folder or file is
    // created.
    const auto db = openPollenAtlas(atlas, engine::AtlasLink::Access::ReadOnly);

    std::optional<PictureFolder> pictures;
    if (!options.picturesFolder.isEmpty())
        pictures.emplace(options.picturesFolder, csvFile);
    // QSaveFile writes to a temporary file and replaces csvFile at commit(). Destroyed without a
    // commit, it leaves an existing CSV as it was.
    QSaveFile file(csvFile);
    if (!file.open(QIODevice::WriteOnly))
        throw ToolError(ToolError::Io, QStringLiteral("%1: %2").arg(csvFile, file.errorString()));

    RecordWriter writer(pictures.has_value());
    QByteArray buffer;
    // The quarter on top is for the record that crosses the limit, since the size is tested only
    // after a whole record is appended.
    buffer.reserve(FlushSize + FlushSize / 4);
    if (options.byteOrderMark)
        buffer.append("\xEF\xBB\xBF");
    buffer.append(writer.header());

    ExportResult result;
    // For a given list this is the count of numbers asked for, whether or not the atlas has a
    // record for each.
    const qint64 total = options.records ? options.records->size() : countRecords(*db);
    auto step = [&](const engine::AtlasRow &row) {
        writer.append(row, buffer, pictures ? &*pictures : nullptr, result);
        if (buffer.size() >= FlushSize)
            flush(file, buffer);
        // For 150 records the reports come at 64, 128 and 150, after the one at 0 below. The
        // exception skips both commits, so the destructors discard the temporary folder and file.
        if (progress && (result.records % 64 == 0 || result.records == total) &&
            !progress(result.records, total)) {
            throw TransferCancelled();
        }
    };
    if (progress && !progress(0, total))
        throw TransferCancelled();
    if (options.records) {
        for (const qint64 record : *options.records) {
            db->each(writer.one(), {engine::SqlValue::fromInteger(record)},
                     [&](const engine::AtlasRow &row) {
                         step(row);
                         return false;
                     });
        }
    } else {
        // Below any record number either backend keeps (a server's may be a 32-bit integer).
        for (qint64 after = std::numeric_limits<qint32>::min();;) {
            int read = 0;
            db->each(writer.batch(), {engine::SqlValue::fromInteger(after)},
                     [&](const engine::AtlasRow &row) {
                         after = row.integer(0);
                         ++read;
                         step(row);
                         return true;
                     });
            // 150 records arrive as 64, 64 and 22, and the short batch ends the loop. With exactly
            // 128, a third and empty batch ends it.
            if (read < BatchSize)
                break;
        }
    }
    flush(file, buffer);
    // The folder takes its name before the CSV that points into it. If the CSV then cannot be
    // committed, the folder is removed again, so neither stays without the other.
    if (pictures)
        pictures->commit();
    if (!file.commit()) {
        if (pictures)
            QDir(options.picturesFolder).removeRecursively();
        throw ToolError(ToolError::Io, QStringLiteral("%1: %2").arg(csvFile, file.errorString()));
    }
    return result;
}

} // namespace florasta::tools
