/*
 * Chooses a round bar length and paints it, either on a live view or into a copy of a picture.
 * Both uses share paintScaleBar and differ in the pixels per micrometre they pass.
 */
#include "scalebar.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

namespace florasta::measuring {

double scaleBarLength(double micrometresPerPixel, double maxPixels) {
    // Written as negated comparisons so that NaN is refused as well.
    if (!(micrometresPerPixel > 0) || !(maxPixels > 0))
        return 0;
    const double most = micrometresPerPixel * maxPixels;
    double best = 0;
    // At 0.25 micrometres per pixel and 400 pixels at most 100 micrometres fit: the first two
    // decades raise best to 50, the third to 100. Below 1 micrometre the loop never runs and the
    // result is 0.
    for (double decade = 1; decade <= most; decade *= 10) {
        for (const double step : {1.0, 2.0, 5.0}) {
            if (decade * step <= most)
                best = decade * step;
        }
    }
    return best;
}

void paintScaleBar(QPainter &painter, const QRectF &area, double micrometres,
                   double pixelsPerMicrometre) {
    if (micrometres <= 0 || pixelsPerMicrometre <= 0)
        return;
    painter.save();
    const QString label = QLocale().toString(micrometres) + QStringLiteral(" \u00b5m");
    const QFontMetricsF metrics(painter.font());
    const qreal length = micrometres * pixelsPerMicrometre;
    const qreal thickness = std::max<qreal>(3, metrics.height() / 4);
    const qreal margin = metrics.height() / 2;
    const QRectF band(area.left() + margin / 2,
                      area.bottom() - margin / 2 - thickness - metrics.height() - margin,
                      std::max(length, metrics.horizontalAdvance(label)) + margin,
                      thickness + metrics.height() + margin);
    painter.setOpacity(0.75);
    painter.fillRect(band, Qt::white);
    painter.setOpacity(1.0);
    const QRectF bar(band.left() + margin / 2, band.bottom() - margin / 2 - thickness, length,
                     thickness);
    painter.fillRect(bar, Qt::black);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(bar.left(), band.top() + margin / 4, band.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
    painter.restore();
}

QImage withScaleBar(const QImage &picture, double micrometresPerPixel) {
    // RGB32 can be painted on, which indexed formats cannot.
    QImage copy = picture.convertToFormat(QImage::Format_RGB32);
    const double length = scaleBarLength(micrometresPerPixel, copy.width() / 5.0);
    if (length <= 0)
        return copy;
    QPainter painter(&copy);
    QFont font = painter.font();
    font.setPixelSize(std::max(10, copy.height() / 40));
    painter.setFont(font);
    paintScaleBar(painter, QRectF(copy.rect()), length, 1.0 / micrometresPerPixel);
    return copy;
}

} // namespace florasta::measuring
