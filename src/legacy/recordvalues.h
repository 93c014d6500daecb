#pragma once

#include "blobfile.h"
#include "fieldmap.h"

#include "engine/sqlvalue.h"

#include <QList>
#include <QStringList>

namespace florasta::legacy {

// Turns one old record into the values of the 24 pollen columns, as the atlas stores them:
// text as UTF-8 (bytes that are not UTF-8 read in the table's code page, and noted), memos in
// the code page, logical values as 0 or 1, pictures as their stored bytes unchanged.
class RecordValues {
public:
    RecordValues(const FieldMap &map, BlobFile &blobs, int codePage)
        : m_map(map)
        , m_blobs(blobs)
        , m_codePage(codePage) {}

    // `number` names the record in notes. Raises LegacyError when a blob cannot be read.
    QList<engine::SqlValue> convert(QByteArrayView record, qint64 number);

    int pictures() const { return m_pictures; }
    // What had to be read otherwise than as it was stored, since the last take.
    QStringList takeNotes() { return std::exchange(m_notes, {}); }

private:
    engine::SqlValue text(const data::PollenColumn &column, QByteArrayView field, qint64 number);
    engine::SqlValue memo(const data::PollenColumn &column, QByteArrayView field, qint64 number);
    engine::SqlValue picture(const data::PollenColumn &column, QByteArrayView field, qint64 number);
    QByteArray blob(QByteArrayView field, const QString &where);
    QString decode(QByteArrayView bytes) const;

    const FieldMap &m_map;
    BlobFile &m_blobs;
    int m_codePage;
    int m_pictures = 0;
    QStringList m_notes;
};

} // namespace florasta::legacy
