#include "pageframe.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace florasta::print {

PageFrame::PageFrame(const QPaintDevice &device, int slotsPerPage)
    : m_mm(device.logicalDpiY() / 25.4)
    , m_slots(std::clamp(slotsPerPage, 1, 2))
    , m_page(0, 0, device.width(), device.height())
    , m_gap(8 * m_mm) {
    m_footFont.setStyleHint(QFont::SansSerif);
    m_footFont.setPointSizeF(8);
    const qreal foot = 8 * m_mm;
    m_body = m_page.adjusted(0, 0, 0, -std::min(foot, m_page.height() / 4));
}

QSizeF PageFrame::slotSize() const {
    return QSizeF(m_body.width(), (m_body.height() - (m_slots - 1) * m_gap) / m_slots);
}

QPointF PageFrame::slotOrigin(int place) const {
    return m_body.topLeft() + QPointF(0, place * (slotSize().height() + m_gap));
}

void PageFrame::paintFoot(QPainter &painter, const QString &text) const {
    painter.save();
    painter.setFont(m_footFont);
    painter.setPen(Qt::darkGray);
    painter.drawText(
        QRectF(m_body.left(), m_body.bottom(), m_page.width(), m_page.bottom() - m_body.bottom()),
        Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, text);
    painter.restore();
}

void PageFrame::paintDivider(QPainter &painter) const {
    if (m_slots < 2)
        return;
    painter.save();
    painter.setPen(QPen(Qt::lightGray, 0.25 * m_mm, Qt::DashLine));
    const qreal y = slotOrigin(1).y() - m_gap / 2;
    painter.drawLine(QPointF(m_body.left(), y), QPointF(m_body.right(), y));
    painter.restore();
}

} // namespace florasta::print
