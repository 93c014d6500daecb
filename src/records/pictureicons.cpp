/*
 * Paints the copy icon at three pixel sizes from one drawing, so that each size is drawn sharply
 * and not scaled from another.
 */
#include "pictureicons.h"

#include <QPainter>
#include <QPixmap>

namespace florasta::records {

namespace {

QPixmap copySheets(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 16-unit grid; a side of 24 scales them by 1.5.
    painter.scale(side / 16.0, side / 16.0);
    painter.setPen(QPen(QColor(0x4a, 0x4a, 0x4a), 1.0));
    const auto sheet = [&](QRectF rect, QColor fill) {
        painter.setBrush(fill);
        painter.drawRect(rect);
        painter.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 0.8));
        // For the first sheet, 1.5 to 11.5, the lines fall at y = 4, 6, 8 and 10.
        for (qreal y = rect.top() + 2.5; y < rect.bottom() - 1; y += 2)
            painter.drawLine(QPointF(rect.left() + 1.5, y), QPointF(rect.right() - 1.5, y));
        painter.setPen(QPen(QColor(0x4a, 0x4a, 0x4a), 1.0));
    };
    // The order matters, as the white sheet must cover part of the blue one.
    sheet(QRectF(1.5, 1.5, 8, 10), QColor(0xe8, 0xf4, 0xfb));
    sheet(QRectF(6.5, 4.5, 8, 10), Qt::white);
    return pixmap;
}

} // namespace

QIcon pictureCopyIcon() {
    QIcon icon;
    for (const int side : {16, 24, 32})
        icon.addPixmap(copySheets(side));
    return icon;
}

} // namespace florasta::records
