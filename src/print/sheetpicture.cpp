// The pictures of a sheet: decoded at the size they are printed, laid in their cells at their
// own proportions.
#include "sheetlayout.h"

#include "engine/graphiccodec.h"
#include "platform/error.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <new>

namespace florasta::print {

namespace {

// The pixels a picture needs to be printed across `area` (device units) at `dpi`.
QSize printPixels(const QSizeF &area, const QPaintDevice &device, int dpi) {
    // Converts device units to pixels: 4000 units on a 1200 dpi device, printed at 300 dpi, need
    // 1000 pixels. Rounding up with a floor of one keeps a very thin area from giving an empty
    // size, which decodePicture takes as nothing to show.
    const qreal x = qreal(dpi) / std::max(device.logicalDpiX(), 1);
    const qreal y = qreal(dpi) / std::max(device.logicalDpiY(), 1);
    return QSize(std::max(1, int(std::ceil(area.width() * x))),
                 std::max(1, int(std::ceil(area.height() * y))));
}

} // namespace

std::array<QSize, 4> SheetLayout::pictureSizes() const {
    std::array<QSize, 4> sizes;
    for (const PictureItem &item : m_pictures) {
        // Goes by the stored flags and not by the bytes, so a sheet read without its pictures
        // gives the same sizes. A place skipped here keeps the default QSize, which counts as
        // empty.
        if (m_sheet.pictureStored[item.index] && !item.image.isEmpty())
            sizes[item.index] = printPixels(item.image.size(), m_device, m_style.pictureDpi);
    }
    return sizes;
}

DecodedPicture SheetLayout::decodePicture(const QByteArray &stored, const QSize &pixels,
                                          const PictureDecoder &decode) {
    if (stored.isEmpty() || pixels.isEmpty())
        return {};
    try {
        QImage image = decode ? decode(stored, pixels) : engine::decodeGraphic(stored, pixels);
        // A decoder can also report damage with a null image. This has to be read before the image
        // is moved out.
        const bool failed = image.isNull();
        return {std::move(image), failed};
    } catch (const Error &) {
        // A damaged picture must not stop a hundred-page atlas; the sheet says so instead.
        return {QImage(), true};
    } catch (const std::bad_alloc &) {
        return {QImage(), true};
    }
}

DecodedPictures SheetLayout::decodePictures(const PictureDecoder &decode) const {
    const std::array<QSize, 4> sizes = pictureSizes();
    DecodedPictures pictures;
    for (size_t i = 0; i < sizes.size(); ++i)
        pictures[i] = decodePicture(m_sheet.pictures[i], sizes[i], decode);
    return pictures;
}

void SheetLayout::paintPicture(QPainter &painter, const PictureItem &item, QPointF origin,
                               const DecodedPicture &picture) const {
    const QRectF caption = item.caption.translated(origin);
    const QRectF area = item.image.translated(origin);
    painter.setPen(Qt::darkGray);
    painter.setFont(m_caption);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_texts.pictures[item.index]);
    // A cell no higher than its caption has room for the caption alone.
    if (area.isEmpty())
        return;
    if (picture.image.isNull()) {
        painter.setPen(QPen(Qt::lightGray, 0.25 * m_mm));
        painter.drawRect(area);
        painter.setPen(Qt::darkGray);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                         picture.failed ? m_texts.pictureUnreadable : m_texts.noPicture);
        return;
    }
    // Fills the cell as far as the proportions allow, enlarging a small image: 400 x 300 pixels in
    // an area of 200 x 100 become about 133 x 100, set at the top with about 33 free on either
    // side.
    const QSizeF shown = QSizeF(picture.image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.topLeft() + QPointF((area.width() - shown.width()) / 2, 0), shown);
    painter.drawImage(target, picture.image);
}

} // namespace florasta::print
