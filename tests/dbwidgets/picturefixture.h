#pragma once

#include "engine/graphiccodec.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace florasta::dbwidgets::test {

inline QImage filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A round grain: a black disc of `diameter` in the middle of a white picture.
inline QImage grain(QSize size, int diameter) {
    QImage image = filled(size, Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(
        QRectF(QPointF(size.width(), size.height()) / 2 - QPointF(diameter, diameter) / 2,
               QSizeF(diameter, diameter)));
    return image;
}

// Top left, top right, bottom left, bottom right.
inline const QRgb quarterColours[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00};

inline QImage quarters(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    const int midX = size.width() / 2;
    const int midY = size.height() / 2;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = quarterColours[(y >= midY ? 2 : 0) + (x >= midX ? 1 : 0)];
    }
    return image;
}

// The stored form of a picture as the engine writes it.
inline QByteArray storedBitmap(const QImage &image) {
    return engine::encodeGraphic(image);
}

// The smallest rectangle holding every dark pixel; empty when there is none.
inline QRect darkArea(const QImage &image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace florasta::dbwidgets::test
