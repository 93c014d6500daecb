#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;
class QPaintDevice;

namespace florasta::print {

// The parts of a printed page: the body, split into one or two sheet places one above the
// other, and a foot line holding the page number. In device units.
class PageFrame {
public:
    PageFrame(const QPaintDevice &device, int slotsPerPage);

    qreal mm() const { return m_mm; }
    QRectF body() const { return m_body; }
    int slotsPerPage() const { return m_slots; }
    QSizeF slotSize() const;
    QPointF slotOrigin(int place) const;

    // The foot line's text, centred: "Page 3 of 12".
    void paintFoot(QPainter &painter, const QString &text) const;
    // A thin line between the two places of a shared page.
    void paintDivider(QPainter &painter) const;

private:
    qreal m_mm;
    int m_slots;
    QRectF m_page;
    QRectF m_body;
    qreal m_gap;
    QFont m_footFont;
};

} // namespace florasta::print
