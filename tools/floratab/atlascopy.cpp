/*
 * Copies a whole atlas from a file or a server into a new file or a server atlas. copyAtlas opens
 * the source, picks the kind of target and hands both to copyRows, which passes rows one at a time
 * from source to target and counts them in the CopyResult. A stop or a failure travels as an
 * exception, so the target's finish is reached only after the last row went in.
 */
#include "atlascopy.h"

#include "atlasdb.h"
#include "copysource.h"
#include "copytarget.h"

#include "data/pollenschema.h"
#include "engine/server/pgconnection.h"

namespace florasta::tools {

using engine::SqlValue;

namespace {

// Rows between two progress reports.
constexpr qint64 ProgressStep = 64;

// Gives positions, because a row holds its values in the order of table.columns. The lookup goes
// by name alone.
QList<int> pictureColumns(const CopiedTable &table) {
    QList<int> columns;
    for (int i = 0; i < table.columns.size(); ++i) {
        const data::PollenColumn *column = data::findPollenColumn(table.columns[i]);
        if (column && column->kind == data::ColumnKind::Graphic)
            columns << i;
    }
    return columns;
}

// The last return does not test the name: a table added to copiedTables() needs its own branch, or
// its rows count as sample counts.
qint64 *counterOf(CopyResult &result, const CopiedTable &table) {
    if (table.name == QLatin1String(data::PollenTableName))
        return &result.records;
    if (table.name == u"Thumbnails")
        return &result.thumbnails;
    if (table.name == u"Measurements")
        return &result.measurements;
    if (table.name == u"Samples")
        return &result.samples;
    return &result.sampleCounts;
}

void copyRows(AtlasSource &source, AtlasTarget &target, const TransferProgress &progress,
              CopyResult &result) {
    QList<const CopiedTable *> present;
    qint64 total = 0;
    for (const CopiedTable &table : copiedTables()) {
        if (!table.optionalInFile || source.hasTable(table)) {
            present << &table;
            total += source.rowCount(table);
        }
    }
    qint64 done = 0;
    if (progress && !progress(done, total))
        throw TransferCancelled();
    for (const CopiedTable *table : present) {
        const QList<int> pictures = pictureColumns(*table);
        qint64 *counter = counterOf(result, *table);
        source.readRows(*table, [&](const QVector<SqlValue> &row) {
            target.insert(*table, row);
            for (int column : pictures)
                if (!row[column].isNull() && !row[column].bytes.isEmpty())
                    ++result.pictures;
            ++*counter;
            ++done;
            // With 130 rows the callback hears 0, 64 and 128, then 130 after the loop.
            if (progress && done % ProgressStep == 0 && !progress(done, total))
                throw TransferCancelled();
        });
    }
    if (progress && !progress(done, total))
        throw TransferCancelled();
    target.finish(source.nextRecordNumber());
}

} // namespace

CopyResult copyAtlas(const QString &from, const QString &to, const TransferProgress &progress) {
    // Opened before the target, so an unreadable source leaves the target untouched.
    const std::unique_ptr<AtlasSource> source = openSource(from);
    CopyResult result;
    result.from = source->location();
    if (engine::pg::isServerUri(to)) {
        const std::unique_ptr<AtlasTarget> target = openServerTarget(to);
        result.to = target->location();
        copyRows(*source, *target, progress, result);
        return result;
    }
    result.to = buildAtlasFile(to, [&](const QString &file) {
        // Destroyed when the lambda returns, before buildAtlasFile renames the file.
        const std::unique_ptr<AtlasTarget> target = newFileTarget(file);
        copyRows(*source, *target, progress, result);
    });
    return result;
}

} // namespace florasta::tools
