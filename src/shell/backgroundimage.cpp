/*
 * Paints a picture stretched over the frame, scaling it anew only when the size in device pixels
 * has changed.
 */
#include "backgroundimage.h"

#include <QPainter>

namespace florasta::shell {

BackgroundImage::BackgroundImage(const QString &resource, QWidget *parent)
    : QFrame(parent)
    , m_picture(resource) {}

void BackgroundImage::paintEvent(QPaintEvent *event) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (m_cache.size() != pixels && !m_picture.isNull()) {
        m_cache = QPixmap::fromImage(
            m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // At a ratio of 2, a 400 x 300 widget gets an 800 x 600 pixmap; the ratio makes it draw
        // 400 wide again.
        m_cache.setDevicePixelRatio(ratio);
    }
    {
        // This painter must end before QFrame::paintEvent() opens its own on the same widget,
        // hence the inner block.
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_cache);
    }
    QFrame::paintEvent(event); // the bevel on top
}

} // namespace florasta::shell
