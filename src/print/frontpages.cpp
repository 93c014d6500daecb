#include "frontpages.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace florasta::print {

namespace {

QFont sans(qreal points, bool bold) {
    QFont f;
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

FrontPages::FrontPages(const QPaintDevice &device, const PageFrame &frame, const SheetTexts &texts)
    : m_device(device)
    , m_frame(frame)
    , m_texts(texts)
    , m_heading(sans(18, true))
    , m_line(sans(10, false)) {}

int FrontPages::linesPerPage() const {
    const qreal heading = QFontMetricsF(m_heading, &m_device).lineSpacing() + 6 * m_frame.mm();
    const qreal line = QFontMetricsF(m_line, &m_device).lineSpacing();
    return std::max(1, int((m_frame.body().height() - heading) / line));
}

int FrontPages::contentsPageCount(qsizetype entries) const {
    const int per = linesPerPage();
    return std::max(1, int((entries + per - 1) / per));
}

void FrontPages::paintTitlePage(QPainter &painter, const QString &title, const QString &date,
                                int plants) const {
    const QRectF body = m_frame.body();
    const qreal mm = m_frame.mm();
    painter.save();
    painter.setPen(Qt::black);
    QFont big = sans(28, true);
    painter.setFont(big);
    const QRectF titleArea(body.left(), body.top() + body.height() / 3, body.width(),
                           body.height() / 4);
    painter.drawText(titleArea, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, title);
    painter.setFont(sans(12, false));
    const qreal line = QFontMetricsF(painter.font(), &m_device).lineSpacing();
    QRectF below(body.left(), titleArea.bottom() + 10 * mm, body.width(), line);
    painter.drawText(below, Qt::AlignHCenter | Qt::TextSingleLine, m_texts.printedOn.arg(date));
    below.translate(0, line * 1.5);
    painter.drawText(below, Qt::AlignHCenter | Qt::TextSingleLine, m_texts.plantCount.arg(plants));
    painter.restore();
}

void FrontPages::paintContents(QPainter &painter, const QList<ContentsEntry> &entries,
                               int page) const {
    const QRectF body = m_frame.body();
    const qreal mm = m_frame.mm();
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(m_heading);
    const qreal headingLine = QFontMetricsF(m_heading, &m_device).lineSpacing();
    painter.drawText(QRectF(body.topLeft(), QSizeF(body.width(), headingLine)),
                     Qt::AlignLeft | Qt::TextSingleLine, m_texts.contents);

    painter.setFont(m_line);
    const QFontMetricsF metrics(m_line, &m_device);
    const qreal line = metrics.lineSpacing();
    const qreal numberWidth = metrics.horizontalAdvance(QStringLiteral("00000"));
    const qreal nameWidth = body.width() - numberWidth - 2 * mm;
    qreal y = body.top() + headingLine + 6 * mm;
    const int per = linesPerPage();
    const qsizetype first = qsizetype(page) * per;
    for (qsizetype i = first; i < std::min(entries.size(), first + per); ++i) {
        const ContentsEntry &entry = entries[i];
        // A name too long for the line is shortened with an ellipsis; its page still shows.
        const QString name = metrics.elidedText(entry.name, Qt::ElideRight, nameWidth);
        const qreal nameEnd = body.left() + metrics.horizontalAdvance(name);
        painter.drawText(QRectF(body.left(), y, nameWidth, line),
                         Qt::AlignLeft | Qt::TextSingleLine, name);
        const QString number = QString::number(entry.page);
        painter.drawText(QRectF(body.right() - numberWidth, y, numberWidth, line),
                         Qt::AlignRight | Qt::TextSingleLine, number);
        // Dots lead the eye from the name to its page.
        painter.save();
        painter.setPen(QPen(Qt::gray, 0.3 * mm, Qt::DotLine));
        const qreal dotsY = y + metrics.ascent();
        const qreal dotsEnd = body.right() - metrics.horizontalAdvance(number) - 1.5 * mm;
        if (dotsEnd > nameEnd + 3 * mm)
            painter.drawLine(QPointF(nameEnd + 1.5 * mm, dotsY), QPointF(dotsEnd, dotsY));
        painter.restore();
        y += line;
    }
    painter.restore();
}

} // namespace florasta::print
