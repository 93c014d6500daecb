/*
 * Draws the spectrum as bars, for the widget on screen and for any other painter handed to
 * paintSpectrum(). The function fits names, bars and figures into the area it is given, using the
 * painter's current font. SpectrumChart keeps a copy of the spectrum, from which it derives its
 * preferred size and its painting; setSpectrum() replaces that copy and asks for both anew.
 */
#include "sharechart.h"

#include "countsmodel.h"

#include <QPainter>

#include <algorithm>

namespace florasta::samples {

namespace {

// Darker for the classes that tell a honey's origin; the share is also written beside every
// bar, so nothing depends on telling the colours apart.
QColor barColour(measure::FrequencyClass frequency) {
    switch (frequency) {
    case measure::FrequencyClass::Predominant:
        return QColor(0x8a, 0x5a, 0x00);
    case measure::FrequencyClass::Secondary:
        return QColor(0xc0, 0x85, 0x10);
    case measure::FrequencyClass::ImportantMinor:
        return QColor(0xe0, 0xb0, 0x40);
    // Leaves the switch for the lightest colour, which also serves a value outside the enum.
    case measure::FrequencyClass::Minor:
        break;
    }
    return QColor(0xf0, 0xd8, 0x90);
}

} // namespace

void paintSpectrum(QPainter &painter, const QRectF &area, const measure::Spectrum &spectrum) {
    painter.save();
    const int rows = int(spectrum.rows.size());
    // Returns before the height is divided by the number of rows.
    if (rows == 0 || area.height() <= 0) {
        painter.restore();
        return;
    }
    const QFontMetricsF metrics(painter.font());
    // Rows share the height but grow no higher than 1.6 times the font. With a font height of 20
    // the limit is 32: 5 rows in 200 get 32 and leave the rest blank, 10 rows get 20.
    const qreal line = std::min(area.height() / rows, metrics.height() * 1.6);
    qreal nameWidth = 0;
    for (const measure::SpectrumRow &row : spectrum.rows)
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(row.count.kind.name));
    // The longest name sets the column for all rows, so the bars start at one edge. The limit of
    // 45 % keeps a long name from using up the bars' space; such a name is cut with dots.
    nameWidth = std::min(nameWidth + metrics.averageCharWidth(), area.width() * 0.45);
    // Sized for the widest share with a fifth to spare, and taken off the bar space, so that the
    // figure still has room behind a full bar.
    const qreal figureWidth = metrics.horizontalAdvance(QStringLiteral("100.0 %")) * 1.2;
    const qreal barSpace = std::max<qreal>(0, area.width() - nameWidth - figureWidth);
    for (int i = 0; i < rows; ++i) {
        const measure::SpectrumRow &row = spectrum.rows.at(i);
        const qreal top = area.top() + i * line;
        const QRectF nameBox(area.left(), top, nameWidth, line);
        painter.setPen(Qt::black);
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(row.count.kind.name, Qt::ElideRight, nameWidth));
        // A share of 52 in a bar space of 200 gives a bar 104 wide. The bar takes the middle 70 %
        // of the row, which leaves a gap to its neighbours.
        const QRectF bar(area.left() + nameWidth, top + line * 0.15, barSpace * row.percent / 100.0,
                         line * 0.7);
        painter.fillRect(bar, barColour(row.frequency));
        painter.drawText(
            QRectF(bar.right() + metrics.averageCharWidth() / 2, top, figureWidth, line),
            Qt::AlignLeft | Qt::AlignVCenter, percentText(row.percent));
    }
    painter.restore();
}

SpectrumChart::SpectrumChart(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("SpectrumChart"));
    setMinimumHeight(80);
}

void SpectrumChart::setSpectrum(const measure::Spectrum &spectrum) {
    m_spectrum = spectrum;
    QStringList figures;
    for (const measure::SpectrumRow &row : spectrum.rows)
        figures << row.count.kind.name + QLatin1Char(' ') + percentText(row.percent);
    // Set again with each new spectrum, since the painted figures are out of a screen reader's
    // reach.
    setAccessibleDescription(figures.join(QStringLiteral("; ")));
    // The preferred height depends on the number of rows, so the layout has to ask for it again;
    // update() alone would only repaint.
    updateGeometry();
    update();
}

QSize SpectrumChart::sizeHint() const {
    // Room for at least three rows, so the chart does not shrink to nothing while little is
    // counted.
    const int rows = std::max<int>(3, int(m_spectrum.rows.size()));
    // Uses the row limit of paintSpectrum(), 1.6 font heights; the 8 makes up for the margins of 4
    // above and below in paintEvent().
    return {400, int(rows * fontMetrics().height() * 1.6) + 8};
}

void SpectrumChart::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    paintSpectrum(painter, QRectF(rect()).adjusted(4, 4, -4, -4), m_spectrum);
}

} // namespace florasta::samples
