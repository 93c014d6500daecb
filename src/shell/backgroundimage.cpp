#include "backgroundimage.h"

#include <QPainter>

namespace florasta::shell {

BackgroundImage::BackgroundImage(const QString &resource, QWidget *parent)
    : QFrame(parent)
    , m_renderer(resource) {
    m_renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
}

void BackgroundImage::paintEvent(QPaintEvent *event) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (m_cache.size() != pixels) {
        m_cache = QPixmap(pixels);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        QPainter painter(&m_cache);
        m_renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size())));
    }
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_cache);
    }
    QFrame::paintEvent(event); // the bevel on top
}

} // namespace florasta::shell
