#pragma once

#include <QImage>
#include <QPointF>

class QPainter;

namespace florasta::measuring {

// A scale bar's length in micrometres: the largest of 1, 2, 5, 10, 20, 50 ... that fits in
// `maxPixels` picture pixels at `micrometresPerPixel`; 0 when none does.
double scaleBarLength(double micrometresPerPixel, double maxPixels);

// Draws a bar of `micrometres` at the bottom left of `area`, `pixelsPerMicrometre` long per
// micrometre, with its length written above it, dark on a light band so it reads on any picture.
void paintScaleBar(QPainter &painter, const QRectF &area, double micrometres,
                   double pixelsPerMicrometre);

// A copy of `picture` with a scale bar drawn in (a fifth of its width at most).
QImage withScaleBar(const QImage &picture, double micrometresPerPixel);

} // namespace florasta::measuring
