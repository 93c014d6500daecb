// The pictures of a sheet: decoded at the size they are printed, laid in their cells at their
// own proportions.
#include "sheetlayout.h"

#include "engine/graphiccodec.h"
#include "platform/error.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace florasta::print {

namespace {

// The pixels a picture needs to be printed across `area` (device units) at `dpi`.
QSize printPixels(const QSizeF &area, const QPaintDevice &device, int dpi) {
    const qreal x = qreal(dpi) / std::max(device.logicalDpiX(), 1);
    const qreal y = qreal(dpi) / std::max(device.logicalDpiY(), 1);
    return QSize(std::max(1, int(std::ceil(area.width() * x))),
                 std::max(1, int(std::ceil(area.height() * y))));
}

} // namespace

void SheetLayout::paintPicture(QPainter &painter, const PictureItem &item, QPointF origin,
                               const PictureDecoder &decode) const {
    const QRectF caption = item.caption.translated(origin);
    const QRectF area = item.image.translated(origin);
    painter.setPen(Qt::darkGray);
    painter.setFont(m_caption);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_texts.pictures[item.index]);
    if (area.isEmpty())
        return;

    const QByteArray &stored = m_sheet.pictures[item.index];
    QImage image;
    QString failure;
    if (!stored.isEmpty()) {
        const QSize pixels = printPixels(area.size(), m_device, m_style.pictureDpi);
        try {
            image = decode ? decode(stored, pixels) : engine::decodeGraphic(stored, pixels);
            if (image.isNull())
                failure = m_texts.pictureUnreadable;
        } catch (const Error &) {
            // A damaged picture must not stop a hundred-page atlas; the sheet says so instead.
            failure = m_texts.pictureUnreadable;
        }
    }
    if (image.isNull()) {
        painter.setPen(QPen(Qt::lightGray, 0.25 * m_mm));
        painter.drawRect(area);
        painter.setPen(Qt::darkGray);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                         failure.isEmpty() ? m_texts.noPicture : failure);
        return;
    }
    QSizeF shown = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.topLeft() + QPointF((area.width() - shown.width()) / 2, 0), shown);
    painter.drawImage(target, image);
}

} // namespace florasta::print
