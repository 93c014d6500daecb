// The table's side of the thumbnails: made with every posted picture, read (and made when missing)
// for any record.
#include "table.h"

#include "connection.h"
#include "statement.h"
#include "thumbnails.h"

namespace florasta::engine {

std::vector<Table::PendingThumbnail> Table::pendingThumbnails() const {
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

void Table::storeThumbnails(qint64 rowid, const std::vector<PendingThumbnail> &pending) {
    if (pending.empty())
        return;
    Thumbnails thumbnails(*m_connection);
    for (const PendingThumbnail &thumbnail : pending)
        thumbnails.store(rowid, thumbnail.column, thumbnail.stored, thumbnail.jpeg);
}

QByteArray Table::thumbnail(qint64 record, const QString &fieldName) {
    checkActive();
    const Field *field = fieldByName(fieldName);
    if (field->kind() != FieldKind::Graphic)
        throw failure(QStringLiteral("Field %1 holds no picture").arg(field->name()));
    Thumbnails thumbnails(*m_connection);
    if (const auto entry = thumbnails.find(record, field->name()))
        return entry->jpeg;

    // A picture stored before thumbnails were kept, or by another program: made now, and kept
    // when the file can be written.
    QByteArray stored;
    {
        Statement &query = m_connection->cached(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                                                    .arg(sqlIdentifier(field->name()),
                                                         sqlIdentifier(m_schema->table()),
                                                         m_schema->rowidExpression()));
        Statement::Use use(query);
        query.bindInt64(1, record);
        if (query.step())
            stored = query.value(0).bytes;
    }
    if (stored.isEmpty())
        return QByteArray();
    QByteArray jpeg;
    try {
        jpeg = makeThumbnail(stored);
    } catch (const EngineError &) {
    }
    try {
        Connection::Transaction transaction(*m_connection);
        thumbnails.store(record, field->name(), stored, jpeg);
        transaction.commit();
    } catch (const EngineError &) {
        // A file that cannot be written now still shows the thumbnail; it is made again next time.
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
    const Thumbnails thumbnails(*m_connection);
    if (!thumbnails.hasTable())
        return QByteArray();
    const auto entry = thumbnails.find(m_current->at(0).integer, fieldByName(fieldName)->name());
    return entry ? entry->jpeg : QByteArray();
}

} // namespace florasta::engine
