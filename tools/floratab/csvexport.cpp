#include "csvexport.h"

#include "atlasdb.h"
#include "csvwriter.h"
#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/graphiccodec.h"
#include "engine/statement.h"
#include "engine/textcodec.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace florasta::tools {
namespace {

using data::ColumnKind;
using data::PollenColumn;

// Written to the file in pieces of about this size, so memory stays flat for any atlas.
constexpr qsizetype FlushSize = 1 << 20;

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
        m_temporary.emplace(QDir(parent).filePath(QStringLiteral(".pictures-XXXXXX")));
        if (!m_temporary->isValid())
            throw ToolError(ToolError::Io,
                            QStringLiteral("%1: %2").arg(parent, m_temporary->errorString()));
    }

    // Writes the picture and returns the path the CSV holds.
    QString write(qint64 record, const char *column, const QByteArray &stored) {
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
        return m_csvDir.relativeFilePath(QDir(m_target).filePath(name));
    }

    void commit() {
        QDir().rmdir(m_target); // empty, checked above
        if (!QDir().rename(m_temporary->path(), m_target))
            throw ToolError(ToolError::Io,
                            QStringLiteral("%1: cannot create the folder").arg(m_target));
        m_temporary->setAutoRemove(false);
    }

private:
    QString m_target;
    QDir m_csvDir;
    std::optional<QTemporaryDir> m_temporary;
};

class RecordWriter {
public:
    RecordWriter(engine::Connection &db, bool pictures)
        : m_pictures(pictures) {
        QStringList names;
        for (const PollenColumn &column : data::pollenColumns()) {
            if (column.kind == ColumnKind::Graphic && !pictures)
                continue;
            m_columns << &column;
            names << QLatin1StringView(column.name);
        }
        const QString select = QStringLiteral("SELECT %1 FROM %2")
                                   .arg(names.join(u','), QLatin1StringView(data::PollenTableName));
        m_all.emplace(db, select + QStringLiteral(" ORDER BY ") +
                              QLatin1StringView(data::RecordNumberColumn));
        m_one.emplace(
            db,
            select +
                QStringLiteral(" WHERE %1 = ?1").arg(QLatin1StringView(data::RecordNumberColumn)));
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (i > 0)
                m_header.append(',');
            appendCsvField(m_header, QByteArrayView(m_columns[i]->name));
        }
        m_header.append(CsvLineEnd);
    }

    const QByteArray &header() const { return m_header; }
    engine::Statement &all() { return *m_all; }
    engine::Statement &one() { return *m_one; }

    void append(const engine::Statement &row, QByteArray &out, PictureFolder *pictures,
                ExportResult &result);

private:
    bool m_pictures;
    QList<const PollenColumn *> m_columns;
    std::optional<engine::Statement> m_all;
    std::optional<engine::Statement> m_one;
    QByteArray m_header;
};

void RecordWriter::append(const engine::Statement &row, QByteArray &out, PictureFolder *pictures,
                          ExportResult &result) {
    const qint64 record = row.int64(0);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            out.append(',');
        const PollenColumn &column = *m_columns[i];
        const engine::SqlValue value = row.value(int(i));
        if (value.isNull())
            continue;
        switch (column.kind) {
        case ColumnKind::AutoInc:
        case ColumnKind::Logical:
            out.append(QByteArray::number(
                value.type == engine::SqlValue::Type::Integer ? value.integer : row.int64(int(i))));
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

void flush(QSaveFile &file, QByteArray &buffer) {
    if (file.write(buffer) != buffer.size())
        throw ToolError(ToolError::Io,
                        QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    buffer.clear();
}

qint64 countRecords(engine::Connection &db) {
    engine::Statement count(
        db,
        QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1StringView(data::PollenTableName)));
    count.step();
    return count.int64(0);
}

} // namespace

ExportResult exportCsv(const QString &atlasFile, const QString &csvFile,
                       const ExportOptions &options, const TransferProgress &progress) {
    const auto db = engine::Connection::openFile(atlasFile, engine::Connection::Mode::ReadOnly);
    const QStringList differences = data::checkPollenSchema(*db);
    if (!differences.isEmpty()) {
        throw ToolError(ToolError::Io,
                        QStringLiteral("%1: not a pollen table: %2")
                            .arg(atlasFile, differences.join(QLatin1StringView("; "))));
    }

    std::optional<PictureFolder> pictures;
    if (!options.picturesFolder.isEmpty())
        pictures.emplace(options.picturesFolder, csvFile);
    QSaveFile file(csvFile);
    if (!file.open(QIODevice::WriteOnly))
        throw ToolError(ToolError::Io, QStringLiteral("%1: %2").arg(csvFile, file.errorString()));

    RecordWriter writer(*db, pictures.has_value());
    QByteArray buffer;
    buffer.reserve(FlushSize + FlushSize / 4);
    if (options.byteOrderMark)
        buffer.append("\xEF\xBB\xBF");
    buffer.append(writer.header());

    ExportResult result;
    const qint64 total = options.records ? options.records->size() : countRecords(*db);
    auto step = [&](const engine::Statement &row) {
        writer.append(row, buffer, pictures ? &*pictures : nullptr, result);
        if (buffer.size() >= FlushSize)
            flush(file, buffer);
        if (progress && (result.records % 64 == 0 || result.records == total) &&
            !progress(result.records, total)) {
            throw TransferCancelled();
        }
    };
    if (progress && !progress(0, total))
        throw TransferCancelled();
    if (options.records) {
        for (const qint64 record : *options.records) {
            engine::Statement::Use use(writer.one());
            writer.one().bindInt64(1, record);
            if (writer.one().step())
                step(writer.one());
        }
    } else {
        engine::Statement::Use use(writer.all());
        while (writer.all().step())
            step(writer.all());
    }
    flush(file, buffer);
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
