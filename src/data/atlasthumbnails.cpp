/*
 * Finds the thumbnail of a record's picture, or makes it and, when asked, stores it.
 * atlasThumbnail() looks for a kept entry first and reads the full picture only when there is
 * none. Both helpers branch on link.file(): with a file connection they go through the Thumbnails
 * class, otherwise they run their own SQL on the "Thumbnails" table through the link.
 */
#include "atlasthumbnails.h"

#include "pollenschema.h"

#include "engine/atlaslink.h"
#include "engine/connection.h"
#include "engine/tableschema.h"
#include "engine/thumbnails.h"

namespace florasta::data {

using engine::AtlasLink;
using engine::AtlasRow;
using engine::Connection;
using engine::SqlValue;
using engine::Thumbnails;

namespace {

std::optional<Thumbnails::Entry> keptThumbnail(AtlasLink &link, qint64 record,
                                               const QString &column) {
    if (Connection *file = link.file())
        return Thumbnails(*file).find(record, column);
    std::optional<Thumbnails::Entry> entry;
    // The field keeps the letter case it was written in.
    link.each(QStringLiteral("SELECT \"jpeg\", \"fingerprint\" FROM \"Thumbnails\" "
                             "WHERE \"record\" = ?1 AND lower(\"field\") = lower(?2)"),
              {SqlValue::fromInteger(record), SqlValue::fromText(column.toUtf8())},
              [&](const AtlasRow &row) {
                  entry = Thumbnails::Entry{row.value(0).bytes, row.value(1).bytes};
                  return false;
              });
    return entry;
}

void keepThumbnail(AtlasLink &link, qint64 record, const QString &column, const QByteArray &stored,
                   const QByteArray &jpeg) {
    AtlasLink::Transaction transaction(link);
    if (Connection *file = link.file()) {
        Thumbnails(*file).store(record, column, stored, jpeg);
    } else {
        // Another program may have stored the same thumbnail since the lookup; DO NOTHING then
        // leaves that row as it is instead of failing. An empty jpeg goes in as null, and the
        // fingerprint is taken from the stored picture, not from the jpeg.
        link.run(QStringLiteral("INSERT INTO \"Thumbnails\" (\"record\", \"field\", \"jpeg\", "
                                "\"fingerprint\") VALUES (?1, ?2, ?3, ?4) ON CONFLICT "
                                "(\"record\", \"field\") DO NOTHING"),
                 {SqlValue::fromInteger(record), SqlValue::fromText(column.toUtf8()),
                  jpeg.isEmpty() ? SqlValue::null() : SqlValue::fromBlob(jpeg),
                  SqlValue::fromBlob(engine::pictureFingerprint(stored))});
    }
    transaction.commit();
}

} // namespace

std::optional<QByteArray> atlasThumbnail(AtlasLink &link, qint64 record, const QString &column,
                                         bool keep) {
    // An entry settles the matter even when its jpeg is empty, which tells the caller the picture
    // cannot be shown.
    if (const auto entry = keptThumbnail(link, record, column))
        return entry->jpeg;
    // A column name cannot be a bound parameter, so it is put into the statement through
    // sqlIdentifier(); the record number is bound.
    const auto stored =
        link.firstValue(QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3\" = ?1")
                            .arg(engine::sqlIdentifier(column), QLatin1String(PollenTableName),
                                 QLatin1String(RecordNumberColumn)),
                        {SqlValue::fromInteger(record)});
    if (!stored || stored->bytes.isEmpty())
        return std::nullopt;
    // Stays empty when makeThumbnail() raises, and is returned that way.
    QByteArray jpeg;
    try {
        jpeg = engine::makeThumbnail(stored->bytes);
    } catch (const engine::EngineError &) {
        // Kept as a row without a thumbnail, so the picture is not decoded at every look.
    }
    if (keep) {
        try {
            keepThumbnail(link, record, column, stored->bytes, jpeg);
        } catch (const engine::EngineError &) {
            // An atlas that cannot be written (or is busy) still shows the thumbnail now.
        }
    }
    return jpeg;
}

} // namespace florasta::data
