#pragma once

#include "measure/calibration.h"

#include <QDialog>

#include <optional>

class QTableWidget;

namespace florasta::measuring {

// The objectives and their scales, to name, type and remove; drawing over a stage micrometer
// is done on the picture itself (MeasureTool).
class CalibrationDialog : public QDialog {
    Q_OBJECT
public:
    explicit CalibrationDialog(const QList<measure::Objective> &objectives,
                               QWidget *parent = nullptr);
    // The rows with a name and a scale above zero, the first of two with one name.
    QList<measure::Objective> objectives() const;
    QTableWidget *table() const { return m_table; }
    void addRow(const measure::Objective &objective);
    // The objective whose scale is to be drawn over a stage micrometer next; empty when the
    // dialog ended otherwise.
    const QString &drawFor() const { return m_drawFor; }

private:
    QTableWidget *m_table;
    QString m_drawFor;
};

// A length typed in micrometres (the locale's decimal sign or a point): empty unless it is a
// number above zero.
std::optional<double> typedLength(const QString &typed);
// Asks for the length a line drawn over a stage micrometer covers; 0 when cancelled or when the
// length is not a number above zero, which is refused with a message.
double askKnownLength(QWidget *parent);

} // namespace florasta::measuring
