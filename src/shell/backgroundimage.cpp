#include "backgroundimage.h"

#include <QPainter>

namespace florasta::shell {

BackgroundImage::BackgroundImage(const QString &resource, QWidget *parent)
    : QFrame(parent)
    , m_renderer(resource) {
    m_renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
}

void BackgroundImage::paintEvent(QPaintEvent *event) {
    {
        QPainter painter(this);
        m_renderer.render(&painter, QRectF(rect()));
    }
    QFrame::paintEvent(event); // the bevel on top
}

} // namespace florasta::shell
