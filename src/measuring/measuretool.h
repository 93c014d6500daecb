#pragma once

#include "engine/atlaslink.h"
#include "measure/measurements.h"

#include <QLineF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace florasta::dbwidgets {
class PictureView;
}
namespace florasta::engine {
class Table;
}

namespace florasta::measuring {

// Measures pollen grains on the picture a view shows. With measuring on, a drag across the grain
// draws the polar axis P, the next drag the equatorial diameter E; both are shown in micrometres
// by the scale of the objective chosen (and can be typed instead), with P/E, the shape class and
// the size class of the atlas's size list, which one click makes the record's size. Kept
// measurements go into the atlas with the record and are summed up as n, mean and standard
// deviation. A scale bar can be drawn on the view and on a saved copy of the picture.
class MeasureTool : public QWidget {
    Q_OBJECT
public:
    explicit MeasureTool(dbwidgets::PictureView *view, QWidget *parent = nullptr);
    ~MeasureTool() override;

    // The table whose current record is measured on its picture field `page`; null measures a
    // picture from a file, whose measurements are not kept.
    void setTable(engine::Table *table, const QString &page);
    // The size list in the language in force, and what "use as size" does with the chosen line.
    void setSizeOffer(std::function<QStringList()> sizeList,
                      std::function<void(const QString &)> useSize);
    void Assign_lang();

    // Drawing on the view on or off; the panel shows while it is on.
    void setActive(bool on);
    bool isActive() const { return m_active; }

    // What a drag from `from` to `to` (picture pixels) does: the next axis, or the calibration
    // line while calibrating.
    void drawLine(QPointF from, QPointF to);
    // The next drag measures the stage micrometer for objective `name` (the one chosen when
    // empty), which is added when the Settings do not hold it yet.
    void startCalibration(const QString &name = QString());
    double polar() const;
    double equatorial() const;
    void setAxes(double polar, double equatorial);
    // The scale of the objective chosen, 0 when none is.
    double scale() const;
    void chooseObjective(const QString &name);
    QList<measure::Measurement> measurements() const { return m_measurements; }
    QString ratioText() const;
    QString sizeText() const;
    QString summaryText() const;

public slots:
    void KeepClick();
    void UseSizeClick();
    void CalibrateClick();
    void SaveWithScaleBarClick();
    void DeleteMeasurement(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class RecordLink;
    void loadObjectives(const QString &choose);
    void reloadMeasurements();
    void showFigures();
    void paintOverlay(QPainter &painter);
    qint64 record() const;
    // The measurements of the atlas the table is open on, on a link kept while the table stays
    // on that atlas: a server atlas is not connected to again at every record.
    measure::MeasurementStore store();

    // The view is the tool's sibling on a page and may go first when the page is destroyed.
    QPointer<dbwidgets::PictureView> m_view;
    engine::Table *m_table = nullptr;
    QString m_page;
    std::unique_ptr<RecordLink> m_link;
    std::unique_ptr<engine::AtlasLink> m_atlas;
    engine::AtlasLink::Address m_atlasAddress;
    std::function<QStringList()> m_sizeList;
    std::function<void(const QString &)> m_applySize;
    bool m_active = false;
    bool m_calibrating = false;
    QString m_calibrationName;
    int m_nextAxis = 0;  // 0: P, 1: E
    bool m_kept = false; // the figures shown are kept already
    std::optional<QLineF> m_lines[2];
    std::optional<QLineF> m_drag;
    QList<measure::Measurement> m_measurements;

    QLabel *m_objectiveLabel;
    QComboBox *m_objective;
    QPushButton *m_calibrate;
    QLabel *m_hint;
    QLabel *m_polarLabel;
    QDoubleSpinBox *m_polar;
    QLabel *m_equatorialLabel;
    QDoubleSpinBox *m_equatorial;
    QLabel *m_ratio;
    QLabel *m_size;
    QPushButton *m_useSize;
    QPushButton *m_keep;
    QLabel *m_listLabel;
    QListWidget *m_list;
    QLabel *m_summary;
    QCheckBox *m_scaleBar;
    QPushButton *m_saveCopy;
};

// The shape class's name in the language in force.
QString shapeName(int shapeClass);

} // namespace florasta::measuring
