// The table's side of the thumbnails: made with every posted picture, read (and made when missing)
// for any record.
#include "table.h"

#include "thumbnails.h"

namespace florasta::engine {

std::vector<PendingThumbnail> Table::pendingThumbnails() const {
    // Made before the write begins, so the file is not held locked while pictures decode.
    std::vector<PendingThumbnail> pending;
    for (int i = 0; i < m_buffer.size(); ++i) {
        if (!m_changed[i] || m_fields[i]->kind() != FieldKind::Graphic)
            continue;
        PendingThumbnail thumbnail{m_fields[i]->name(), m_buffer[i].bytes, QByteArray()};
        if (const auto made = m_thumbnailsMade.constFind(i); made != m_thumbnailsMade.cend()) {
            thumbnail.jpeg = *made;
            pending.push_back(std::move(thumbnail));
            continue;
        }
        try {
            thumbnail.jpeg = makeThumbnail(thumbnail.stored);
        } catch (const EngineError &) {
            // A picture that cannot be shown still posts; its row says it has no thumbnail.
        }
        pending.push_back(std::move(thumbnail));
    }
    return pending;
}

QByteArray Table::thumbnail(qint64 record, const QString &fieldName) {
    checkActive();
    const Field *field = fieldByName(fieldName);
    if (field->kind() != FieldKind::Graphic)
        throw failure(QStringLiteral("Field %1 holds no picture").arg(field->name()));
    if (const auto entry = m_store->findThumbnail(record, field->name()))
        return entry->jpeg;

    // A picture stored before thumbnails were kept, or by another program: made now, and kept
    // when the store can be written.
    const QByteArray stored = m_store->readColumn(record, field->m_index).bytes;
    if (stored.isEmpty())
        return QByteArray();
    QByteArray jpeg;
    try {
        jpeg = makeThumbnail(stored);
    } catch (const EngineError &) {
    }
    try {
        m_store->keepThumbnail(record, field->name(), stored, jpeg);
    } catch (const EngineError &) {
        // A store that cannot be written now still shows the thumbnail; it is made again next
        // time.
    }
    return jpeg;
}

QByteArray Table::thumbnail(const QString &fieldName) {
    checkActive();
    return m_current ? thumbnail(m_current->at(0).integer, fieldName) : QByteArray();
}

QByteArray Table::keptThumbnail(const QString &fieldName) {
    checkActive();
    if (!m_current)
        return QByteArray();
    const auto entry =
        m_store->findThumbnail(m_current->at(0).integer, fieldByName(fieldName)->name());
    return entry ? entry->jpeg : QByteArray();
}

} // namespace florasta::engine
