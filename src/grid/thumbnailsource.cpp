/*
 * Turns a record's stored thumbnail into an image ready to paint. load() fetches the JPEG bytes
 * through the link and gives the outcome as a state, while decodeThumbnail() works on the bytes
 * alone and reports failure as a null image.
 */
#include "thumbnailsource.h"

#include "data/atlasthumbnails.h"
#include "engine/atlaslink.h"

#include <QBuffer>
#include <QImageReader>

namespace florasta::grid {

std::unique_ptr<ThumbnailSource> ThumbnailSource::openAtlas(const QString &tableFile) {
    return std::make_unique<ThumbnailSource>(
        engine::AtlasLink::openFile(tableFile, engine::AtlasLink::Access::ReadWrite));
}

ThumbnailSource::ThumbnailSource(std::unique_ptr<engine::AtlasLink> link)
    : m_link(std::move(link)) {}

ThumbnailSource::~ThumbnailSource() = default;

Thumbnail ThumbnailSource::load(qint64 record, const QString &column, int side) {
    const auto jpeg = data::atlasThumbnail(*m_link, record, column, true);
    // No value means no picture; empty bytes go on to the decoder and end as Unshowable.
    if (!jpeg)
        return {ThumbnailState::None, {}};
    QImage image = decodeThumbnail(*jpeg, side);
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
    // Known without decoding the picture. For a side of 160, 400 x 300 is read as 160 x 120, while
    // 100 x 80 keeps its size, since boundedTo() prevents enlarging.
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    // A JPEG decodes straight at a fraction of its size; asking for the final size does that.
    reader.setScaledSize(size.scaled(QSize(side, side), Qt::KeepAspectRatio).boundedTo(size));
    const QImage image = reader.read();
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace florasta::grid
