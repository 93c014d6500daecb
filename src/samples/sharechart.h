#pragma once

#include "measure/pollenshares.h"

#include <QWidget>

class QPainter;

namespace florasta::samples {

// Paints a spectrum as one horizontal bar per kind of grain, most grains first, each labelled
// with its name and share, into `area`; the report paints the same chart on its page.
void paintSpectrum(QPainter &painter, const QRectF &area, const measure::Spectrum &spectrum);

// The chart of the sample counted now. A screen reader reads the same figures from its
// accessible description.
class SpectrumChart : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumChart(QWidget *parent = nullptr);
    void setSpectrum(const measure::Spectrum &spectrum);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    measure::Spectrum m_spectrum;
};

} // namespace florasta::samples
