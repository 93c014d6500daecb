#include "thumbnailsource.h"

#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/statement.h"
#include "engine/tableschema.h"
#include "engine/thumbnails.h"

#include <QBuffer>
#include <QImageReader>

namespace florasta::grid {

std::unique_ptr<ThumbnailSource> ThumbnailSource::openAtlas(const QString &tableFile) {
    return std::make_unique<ThumbnailSource>(engine::Connection::openFile(tableFile));
}

ThumbnailSource::ThumbnailSource(std::unique_ptr<engine::Connection> connection)
    : m_connection(std::move(connection)) {}

ThumbnailSource::~ThumbnailSource() = default;

Thumbnail ThumbnailSource::load(qint64 record, const QString &column, int side) {
    engine::Thumbnails thumbnails(*m_connection);
    QByteArray jpeg;
    if (const auto entry = thumbnails.find(record, column)) {
        jpeg = entry->jpeg;
    } else {
        QByteArray stored;
        {
            engine::Statement &select = m_connection->cached(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                    .arg(engine::sqlIdentifier(column), QLatin1String(data::PollenTableName),
                         QLatin1String(data::RecordNumberColumn)));
            engine::Statement::Use use(select);
            select.bindInt64(1, record);
            if (select.step())
                stored = select.value(0).bytes;
        }
        if (stored.isEmpty())
            return {ThumbnailState::None, {}};
        try {
            jpeg = engine::makeThumbnail(stored);
        } catch (const engine::EngineError &) {
            // Kept as a row without a thumbnail, so the picture is not decoded at every look.
        }
        try {
            engine::Connection::Transaction transaction(*m_connection);
            thumbnails.store(record, column, stored, jpeg);
            transaction.commit();
        } catch (const engine::EngineError &) {
            // A file that cannot be written (or is busy) still shows the thumbnail now.
        }
    }
    QImage image = decodeThumbnail(jpeg, side);
    if (image.isNull())
        return {ThumbnailState::Unshowable, {}};
    return {ThumbnailState::Shown, std::move(image)};
}

QImage decodeThumbnail(const QByteArray &jpeg, int side) {
    if (jpeg.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    // A JPEG decodes straight at a fraction of its size; asking for the final size does that.
    reader.setScaledSize(size.scaled(QSize(side, side), Qt::KeepAspectRatio).boundedTo(size));
    const QImage image = reader.read();
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace florasta::grid
