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

// Fills the new atlas file at `path` with every record of `table`.
void fill(const QString &path, const ParadoxTable &table, const FieldMap &map, RecordValues &values,
          bool keepNumbers, const tools::TransferProgress &progress, LegacyImportResult &result) {
    const auto db = engine::Connection::openFile(path, engine::Connection::Mode::Create);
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
    // The rename never replaces a file that took the name meanwhile.
    if (!QFile::rename(temporary.fileName(), result.atlas)) {
        throw Error(
            QStringLiteral("%1: cannot create the file (it may exist already)").arg(result.atlas));
    }
    temporary.setAutoRemove(false);
    return result;
}

} // namespace florasta::legacy
