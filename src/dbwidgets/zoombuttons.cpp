/*
 * Builds a small bar of four drawn buttons that lies over a picture view and passes clicks on to
 * it. The constructor makes the buttons, wires each to a zoom call on the view, then sets the
 * texts, the size and the position. Texts and position are not fixed after that: showing the bar
 * refreshes both, and a tooltip request refreshes the texts. The view is also the bar's Qt parent,
 * so it owns the bar.
 */
#include "zoombuttons.h"

#include "pictureview.h"

#include "lang/addedtexts.h"
#include "platform/ui/handlerguard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

namespace florasta::dbwidgets {

namespace {

using lang::Added;

enum class Glyph { In, Out, Fit, Actual };

// Drawn rather than typed: a font without the sign would show a box.
QIcon glyphIcon(Glyph glyph, const QColor &ink) {
    // A new QPixmap holds undefined pixels, so it is cleared to transparent before the painter
    // draws on it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.6));
    switch (glyph) {
    case Glyph::In:
    case Glyph::Out:
        painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        painter.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        painter.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
        // Both lens glyphs share the circle, the handle and the level stroke, which alone reads as
        // a minus; the upright stroke turns it into a plus.
        if (glyph == Glyph::In)
            painter.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
        break;
    case Glyph::Fit:
        painter.drawRect(QRectF(4.5, 4.5, 7, 7));
        for (const QPointF &corner :
             {QPointF(1, 1), QPointF(15, 1), QPointF(1, 15), QPointF(15, 15)}) {
            // A third of the way towards the centre at (8, 8), with the sign giving the direction.
            // For the corner (15, 1) this is about (-2.33, 2.33), so the two strokes end at
            // (12.67, 1) and (15, 3.33), clear of the square that starts at 4.5.
            const QPointF inward((8 - corner.x()) / 3, (8 - corner.y()) / 3);
            painter.drawLine(corner, corner + QPointF(inward.x(), 0));
            painter.drawLine(corner, corner + QPointF(0, inward.y()));
        }
        break;
    case Glyph::Actual: {
        QFont font = painter.font();
        font.setPixelSize(9);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

ZoomButtons::ZoomButtons(PictureView *view)
    : QWidget(view)
    , m_view(view) {
    setObjectName(QStringLiteral("ZoomButtons"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    const QColor ink = palette().color(QPalette::ButtonText);
    const auto button = [&](const char *name, Glyph glyph) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(glyphIcon(glyph, ink));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus);
        // Tooltip events go to the button and not to the bar, so the bar has to watch each button
        // to see them.
        b->installEventFilter(this);
        layout->addWidget(b);
        return b;
    };
    m_in = button("ZoomIn", Glyph::In);
    m_out = button("ZoomOut", Glyph::Out);
    m_fit = button("ZoomFit", Glyph::Fit);
    m_actual = button("ZoomActual", Glyph::Actual);
    connect(m_in, &QToolButton::clicked, this,
            [this] { platform::guarded(this, [&] { m_view->zoomIn(); }); });
    connect(m_out, &QToolButton::clicked, this,
            [this] { platform::guarded(this, [&] { m_view->zoomOut(); }); });
    connect(m_fit, &QToolButton::clicked, this,
            [this] { platform::guarded(this, [&] { m_view->setFitted(true); }); });
    connect(m_actual, &QToolButton::clicked, this,
            [this] { platform::guarded(this, [&] { m_view->setFitted(false); }); });
    applyTexts();
    adjustSize();
    place();
}

void ZoomButtons::place() {
    // The viewport's geometry is in the coordinates of the view, as is the bar's own position, and
    // leaves out the scroll bars.
    const QRect area = m_view->viewport()->geometry();
    adjustSize();
    // QRect::right() is left + width - 1, hence the + 1. With a viewport 400 wide at x = 0 and a
    // bar 100 wide, 399 + 1 - 100 puts the bar at 300, flush with the edge.
    move(area.right() + 1 - width(), area.top());
    raise();
}

void ZoomButtons::applyTexts() {
    const std::pair<QToolButton *, Added> texts[] = {{m_in, Added::ZoomInHint},
                                                     {m_out, Added::ZoomOutHint},
                                                     {m_fit, Added::ZoomFitHint},
                                                     {m_actual, Added::ZoomActualHint}};
    for (const auto &[button, row] : texts) {
        const QString text = lang::text(row);
        button->setToolTip(text);
        button->setAccessibleName(text);
    }
}

bool ZoomButtons::eventFilter(QObject *watched, QEvent *event) {
    // The language may have changed since: the tooltip is read as it is asked for.
    if (event->type() == QEvent::ToolTip)
        applyTexts();
    // The event is not consumed, so the button goes on to show the text just set.
    return QWidget::eventFilter(watched, event);
}

void ZoomButtons::showEvent(QShowEvent *event) {
    applyTexts();
    place();
    QWidget::showEvent(event);
}

} // namespace florasta::dbwidgets
