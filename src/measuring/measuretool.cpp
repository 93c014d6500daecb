/*
 * Turns drags over a picture into axis lengths and shows, keeps and lists them. Mouse events reach
 * eventFilter, which maps them to picture pixels and passes the finished line to drawLine; that
 * fills the axis boxes, and their valueChanged signal brings showFigures to refresh texts and
 * buttons. The boxes hold the figures, so typed and drawn values take the same path. Keeping,
 * deleting and listing go through store(), which needs a record number of 0 or more. Work that may
 * raise an error runs inside platform::guarded, and a failed atlas call drops the atlas link.
 */
#include "measuretool.h"

#include "calibrationdialog.h"
#include "objectives.h"
#include "scalebar.h"

#include "dbwidgets/pictureview.h"
#include "engine/atlaslink.h"
#include "engine/datalink.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "lang/plural.h"
#include "measure/grainclass.h"
#include "platform/error.h"
#include "platform/ui/commandfolders.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace florasta::measuring {

using lang::Added;

namespace {

QString micrometres(double value) {
    return QLocale().toString(value, 'f', 2);
}

// Auto-default is turned off because the panel can sit in a QDialog, where Enter pressed in an
// axis box would otherwise click one of these buttons.
QPushButton *panelButton(const char *name, QWidget *parent) {
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Relies on the seven shape texts standing one after another in Added, in the order of the
// classes. A number outside 0 to 6 is pulled to the nearest end, so 9 gives the same name as 6.
QString shapeName(int shapeClass) {
    return lang::text(Added(int(Added::PeroblateShape) + std::clamp(shapeClass, 0, 6)));
}

// Follows the record shown: its measurements are listed, and the lines drawn on the previous
// record's picture are dropped.
class MeasureTool::RecordLink : public engine::DataLink {
public:
    explicit RecordLink(MeasureTool &tool)
        : m_tool(tool) {}

protected:
    void activeChanged() override { m_tool.reloadMeasurements(); }
    void recordChanged(engine::Field *field) override {
        // A null field stands for a change wider than one field. Comparing record numbers as well
        // keeps the lines and figures when the same record is merely announced again.
        if (field == nullptr && m_tool.record() != m_shown) {
            m_tool.m_lines[0].reset();
            m_tool.m_lines[1].reset();
            m_tool.m_nextAxis = 0;
            // Clearing boxes that held figures also resets m_kept, through valueChanged.
            m_tool.setAxes(0, 0);
            m_tool.reloadMeasurements();
        }
        m_shown = m_tool.record();
    }

private:
    MeasureTool &m_tool;
    // The same -1 that record() returns for no record, so the first real record counts as a
    // change.
    qint64 m_shown = -1;
};

MeasureTool::MeasureTool(dbwidgets::PictureView *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view) {
    setObjectName(QStringLiteral("MeasureTool"));
    m_objectiveLabel = new QLabel(this);
    m_objective = new QComboBox(this);
    m_objective->setObjectName(QStringLiteral("MeasureObjective"));
    m_objectiveLabel->setBuddy(m_objective);
    m_calibrate = panelButton("MeasureCalibrate", this);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("MeasureHint"));
    m_hint->setWordWrap(true);
    m_polarLabel = new QLabel(this);
    m_polar = new QDoubleSpinBox(this);
    m_polar->setObjectName(QStringLiteral("MeasurePolar"));
    m_equatorialLabel = new QLabel(this);
    m_equatorial = new QDoubleSpinBox(this);
    m_equatorial->setObjectName(QStringLiteral("MeasureEquatorial"));
    for (QDoubleSpinBox *axis : {m_polar, m_equatorial}) {
        // The boxes limit and round what drawLine puts in: 150.37 pixels at 0.25 micrometres each
        // are 37.5925 and are held as 37.59. Everything computed or kept later reads the rounded
        // value.
        axis->setRange(0, 10000);
        axis->setDecimals(2);
        // Without keyboard tracking a typed number is reported once it is complete, not at each
        // key, so half-typed figures are never classified.
        axis->setKeyboardTracking(false);
    }
    m_polarLabel->setBuddy(m_polar);
    m_equatorialLabel->setBuddy(m_equatorial);
    m_ratio = new QLabel(this);
    m_ratio->setObjectName(QStringLiteral("MeasureRatio"));
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("MeasureSize"));
    m_size->setWordWrap(true);
    m_useSize = panelButton("MeasureUseSize", this);
    m_keep = panelButton("MeasureKeep", this);
    m_listLabel = new QLabel(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("MeasureList"));
    m_listLabel->setBuddy(m_list);
    // Lets eventFilter see the Delete key pressed in the list.
    m_list->installEventFilter(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("MeasureSummary"));
    m_summary->setWordWrap(true);
    m_scaleBar = new QCheckBox(this);
    m_scaleBar->setObjectName(QStringLiteral("MeasureScaleBar"));
    m_saveCopy = panelButton("MeasureSaveCopy", this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_objectiveLabel);
    layout->addWidget(m_objective);
    layout->addWidget(m_calibrate);
    layout->addWidget(m_hint);
    layout->addWidget(m_polarLabel);
    layout->addWidget(m_polar);
    layout->addWidget(m_equatorialLabel);
    layout->addWidget(m_equatorial);
    layout->addWidget(m_ratio);
    layout->addWidget(m_size);
    layout->addWidget(m_useSize);
    layout->addWidget(m_keep);
    layout->addWidget(m_listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_scaleBar);
    layout->addWidget(m_saveCopy);
    setFixedWidth(230);

    for (QDoubleSpinBox *axis : {m_polar, m_equatorial}) {
        // Runs for typed and drawn values alike. Changed figures have not been kept yet, so the
        // keep button may be enabled again.
        connect(axis, &QDoubleSpinBox::valueChanged, this, [this] {
            m_kept = false;
            showFigures();
        });
    }
    connect(m_objective, &QComboBox::currentIndexChanged, this, [this] { showFigures(); });
    connect(m_keep, &QPushButton::clicked, this, &MeasureTool::KeepClick);
    connect(m_useSize, &QPushButton::clicked, this, &MeasureTool::UseSizeClick);
    connect(m_calibrate, &QPushButton::clicked, this, &MeasureTool::CalibrateClick);
    connect(m_saveCopy, &QPushButton::clicked, this, &MeasureTool::SaveWithScaleBarClick);
    // The viewport is the context object here, so Qt drops the connection if the view is destroyed
    // before this tool.
    connect(m_scaleBar, &QCheckBox::toggled, m_view->viewport(),
            [this] { m_view->viewport()->update(); });

    // The objectives must be loaded before Assign_lang, whose closing showFigures picks the hint
    // and the enabled buttons by the current scale.
    loadObjectives(QString());
    Assign_lang();
    hide();
}

// The overlay function given to the view captures this tool, so it is withdrawn while the tool
// still exists. The view may already be gone, in which case m_view has turned null.
MeasureTool::~MeasureTool() {
    if (m_link)
        m_link->setTable(nullptr);
    if (m_view)
        m_view->setOverlay({});
}

// The link is created on first use and then moved from table to table. The reload comes last
// because it depends on both m_table and m_page.
void MeasureTool::setTable(engine::Table *table, const QString &page) {
    if (!m_link)
        m_link = std::make_unique<RecordLink>(*this);
    m_link->setTable(table);
    m_table = table;
    m_page = page;
    reloadMeasurements();
}

void MeasureTool::setSizeOffer(std::function<QStringList()> sizeList,
                               std::function<void(const QString &)> useSize) {
    m_sizeList = std::move(sizeList);
    m_applySize = std::move(useSize);
    showFigures();
}

void MeasureTool::Assign_lang() {
    m_objectiveLabel->setText(lang::text(Added::ObjectiveLabel));
    m_objective->setAccessibleName(m_objectiveLabel->text());
    m_calibrate->setText(lang::text(Added::CalibrateButton));
    m_polarLabel->setText(lang::text(Added::PolarLabel));
    m_polar->setAccessibleName(m_polarLabel->text());
    m_equatorialLabel->setText(lang::text(Added::EquatorialLabel));
    m_equatorial->setAccessibleName(m_equatorialLabel->text());
    m_useSize->setText(lang::text(Added::UseAsSizeButton));
    m_keep->setText(lang::text(Added::KeepMeasurementButton));
    m_listLabel->setText(lang::text(Added::MeasurementsList));
    m_list->setAccessibleName(m_listLabel->text());
    m_scaleBar->setText(lang::text(Added::ScaleBarCheck));
    m_saveCopy->setText(lang::text(Added::SaveWithScaleBar));
    setAccessibleName(lang::text(Added::MeasureButton));
    // The buttons are narrow beside the picture and a long caption is cut: the tooltip says it
    // whole.
    for (QPushButton *button : {m_calibrate, m_useSize, m_keep, m_saveCopy})
        button->setToolTip(QString(button->text()).remove(u'&'));
    // The hint, ratio, size and summary are composed texts, so they are built again in the new
    // language here.
    showFigures();
}

// Switching either way abandons a drag in progress and a pending calibration, so startCalibration
// has to come after this call. Kept lines and figures stay as they are.
void MeasureTool::setActive(bool on) {
    m_active = on;
    m_calibrating = false;
    m_drag.reset();
    setVisible(on);
    if (on) {
        // Reads the Settings again, since the objectives may have been changed elsewhere, and
        // chooses the same one by name.
        loadObjectives(m_objective->currentText());
        // Calling this twice does no harm: Qt keeps one installation of the same filter object and
        // moves it to the front.
        m_view->viewport()->installEventFilter(this);
        m_view->viewport()->setCursor(Qt::CrossCursor);
        m_view->setOverlay([this](QPainter &painter) { paintOverlay(painter); });
        reloadMeasurements();
    } else {
        m_view->viewport()->removeEventFilter(this);
        m_view->viewport()->unsetCursor();
        m_view->setOverlay({});
    }
    showFigures();
}

// Refills the box and selects `choose`, or the first entry when that name is not found. With no
// stored objectives the index stays -1 and scale() gives 0. Signals are blocked because clearing
// and filling would call showFigures for each intermediate state; callers refresh the figures
// themselves afterwards.
void MeasureTool::loadObjectives(const QString &choose) {
    const QSignalBlocker block(m_objective);
    m_objective->clear();
    for (const measure::Objective &objective : storedObjectives())
        m_objective->addItem(objective.name, objective.micrometresPerPixel);
    const int found = m_objective->findText(choose);
    m_objective->setCurrentIndex(found >= 0 ? found : 0);
}

// An unknown name gives index -1, which leaves no objective chosen and the scale at 0.
void MeasureTool::chooseObjective(const QString &name) {
    m_objective->setCurrentIndex(m_objective->findText(name));
}

double MeasureTool::scale() const {
    return m_objective->currentIndex() >= 0 ? m_objective->currentData().toDouble() : 0.0;
}

double MeasureTool::polar() const {
    return m_polar->value();
}

double MeasureTool::equatorial() const {
    return m_equatorial->value();
}

void MeasureTool::setAxes(double polar, double equatorial) {
    m_polar->setValue(polar);
    m_equatorial->setValue(equatorial);
}

// Gives -1 without a table or with a closed one. Callers test for 0 or more before they use
// store(), which dereferences m_table.
qint64 MeasureTool::record() const {
    if (!m_table || !m_table->isActive())
        return -1;
    return m_table->recordNumber();
}

void MeasureTool::drawLine(QPointF from, QPointF to) {
    const QLineF line(from, to);
    // A click without a real drag gives a line shorter than one picture pixel; it neither uses up
    // the next axis nor ends a calibration.
    if (line.length() < 1)
        return;
    if (m_calibrating) {
        // Cleared before the question is asked, so whatever the answer, the next drag measures an
        // axis again.
        m_calibrating = false;
        const double known = askKnownLength(this);
        const auto scale = measure::scaleFromLine(line.length(), known);
        if (!scale)
            return;
        QList<measure::Objective> objectives = storedObjectives();
        const QString name = m_calibrationName;
        if (name.isEmpty())
            return;
        bool found = false;
        for (measure::Objective &objective : objectives) {
            // An objective already stored under this name gets the new scale in its place;
            // otherwise a new one is appended below. The whole list is then written back and the
            // box is reloaded with this objective selected.
            if (objective.name == name) {
                objective.micrometresPerPixel = *scale;
                found = true;
            }
        }
        if (!found)
            objectives.append({name, *scale});
        storeObjectives(objectives);
        loadObjectives(name);
        showFigures();
        return;
    }
    m_lines[m_nextAxis] = line;
    // Needed besides the valueChanged handler, because a new line of exactly the same length
    // changes no box and sends no signal.
    m_kept = false;
    // Without a scale the line is still drawn, but its axis stays 0, which keeps the keep button
    // disabled.
    const double length = scale() > 0 ? line.length() * scale() : 0.0;
    (m_nextAxis == 0 ? m_polar : m_equatorial)->setValue(length);
    // Switches between 0 and 1 only after the box has been chosen, so lines alternate P, E, P, E
    // and a third line replaces the first.
    m_nextAxis = 1 - m_nextAxis;
    showFigures();
    m_view->viewport()->update();
}

// Only sets the state and the hint; the work is done by the next call of drawLine. While
// m_calibrating is set, showFigures leaves this hint alone.
void MeasureTool::startCalibration(const QString &name) {
    m_calibrating = true;
    m_calibrationName = name.isEmpty() ? m_objective->currentText() : name;
    m_hint->setText(lang::text(Added::DrawOnMicrometer));
}

// The number printed and the number classified are the same value, so the text cannot show a ratio
// that belongs to another class. Empty while P is 0 or no ratio can be formed.
QString MeasureTool::ratioText() const {
    const double ratio = measure::shownRatio(polar(), equatorial());
    if (!(polar() > 0) || std::isnan(ratio))
        return {};
    return lang::text(Added::RatioText)
        .arg(QLocale().toString(ratio, 'f', 2), shapeName(int(measure::shapeClass(ratio))));
}

// One axis is enough: the larger of the two decides, so P 30 and E 42 look up 42. The list is
// asked for at each call and so follows its provider. The simplified spacing is for display;
// UseSizeClick hands over the line unchanged.
QString MeasureTool::sizeText() const {
    if (!m_sizeList || !(polar() > 0 || equatorial() > 0))
        return {};
    const QStringList list = m_sizeList();
    const int line = measure::sizeLineOf(std::max(polar(), equatorial()), list);
    return line >= 0 ? list.at(line).simplified() : QString();
}

QString MeasureTool::summaryText() const {
    if (m_measurements.isEmpty())
        return {};
    QList<double> polars;
    QList<double> equatorials;
    for (const measure::Measurement &m : m_measurements) {
        polars << m.polar;
        equatorials << m.equatorial;
    }
    const measure::AxisSummary p = measure::summarize(polars);
    const measure::AxisSummary e = measure::summarize(equatorials);
    // Both lists get one value per measurement, so the count of P holds for E too and also picks
    // the singular or plural text.
    return lang::countText(p.n, Added::MeasurementSummaryOne, Added::MeasurementSummary)
        .arg(p.n)
        .arg(micrometres(p.mean), micrometres(p.deviation), micrometres(e.mean),
             micrometres(e.deviation));
}

// The one place where texts and button states are derived from the current state. Whatever changes
// the axes, scale, record or list has to end here.
void MeasureTool::showFigures() {
    if (!m_calibrating) {
        QString hint =
            scale() > 0 ? lang::text(Added::MeasureHint) : lang::text(Added::NoCalibration);
        if (scale() > 0)
            hint += QLatin1Char(' ') +
                    lang::text(Added::MeasureWhat)
                        .arg(m_nextAxis == 0 ? QStringLiteral("P") : QStringLiteral("E"));
        m_hint->setText(hint);
    }
    m_ratio->setText(ratioText());
    const QString size = sizeText();
    m_size->setText(size.isEmpty() ? QString() : lang::text(Added::SizeClassText).arg(size));
    // Needs a line found in the size list, a function to apply it and a record to receive it.
    m_useSize->setEnabled(!size.isEmpty() && m_applySize && record() >= 0);
    m_keep->setEnabled(!m_kept && polar() > 0 && equatorial() > 0 && scale() > 0 && record() >= 0);
    m_summary->setText(summaryText());
    m_saveCopy->setEnabled(scale() > 0);
}

// The caller must have checked that record() is 0 or more. The link is reused while server and
// place stay the same.
measure::MeasurementStore MeasureTool::store() {
    const engine::AtlasLink::Address address = engine::AtlasLink::addressOf(*m_table);
    if (!m_atlas || address.server != m_atlasAddress.server ||
        address.where != m_atlasAddress.where) {
        // The old link is dropped before the new one is opened, and the address is stored only
        // after that. If opening raises an error, m_atlas stays null and the next call tries
        // again.
        m_atlas.reset();
        m_atlas = engine::AtlasLink::open(address, engine::AtlasLink::Access::ReadWrite);
        m_atlasAddress = address;
    }
    return measure::MeasurementStore(*m_atlas);
}

void MeasureTool::reloadMeasurements() {
    // A link that failed is opened afresh next time: the server may have restarted.
    if (!platform::guarded(this, [&] {
            // Emptied first, so a failed read leaves an empty list rather than the rows of another
            // record.
            m_measurements.clear();
            m_list->clear();
            const qint64 shown = record();
            // While measuring is off nothing is read, so paging through records does not open the
            // atlas for this panel.
            if (shown >= 0 && m_active) {
                for (const measure::Measurement &m : store().forRecord(shown)) {
                    if (m.page.compare(m_page, Qt::CaseInsensitive) != 0)
                        continue;
                    // Both lists grow together and in the same order, since DeleteMeasurement uses
                    // the list row as an index into m_measurements.
                    m_measurements.append(m);
                    m_list->addItem(
                        QStringLiteral("P %1 \u00b5m, E %2 \u00b5m, %3")
                            .arg(micrometres(m.polar), micrometres(m.equatorial), m.objective));
                }
            }
        }))
        m_atlas.reset();
    showFigures();
}

// The conditions are checked again here because the slot is public and can be called without the
// button. The state changes only after add() has succeeded, so after an error the same figures can
// be kept again.
void MeasureTool::KeepClick() {
    if (!platform::guarded(this, [&] {
            if (m_kept || record() < 0 || scale() <= 0)
                return;
            measure::Measurement m;
            m.record = record();
            m.page = m_page;
            m.objective = m_objective->currentText();
            m.micrometresPerPixel = scale();
            m.polar = polar();
            m.equatorial = equatorial();
            store().add(m);
            // The figures and lines stay in sight to be compared with the list; the next line
            // drawn starts a new P, and the same figures are not kept twice.
            m_nextAxis = 0;
            m_kept = true;
        }))
        m_atlas.reset();
    reloadMeasurements();
}

void MeasureTool::DeleteMeasurement(int row) {
    if (!platform::guarded(this, [&] {
            // Row -1, which the list gives when nothing is current, is ignored.
            if (row < 0 || row >= m_measurements.size() || !m_table)
                return;
            store().remove(m_measurements.at(row).id);
        }))
        m_atlas.reset();
    reloadMeasurements();
}

void MeasureTool::UseSizeClick() {
    platform::guarded(this, [&] {
        const QString size = sizeText();
        // The lookup is repeated to get the list's own line, because sizeText returns it with its
        // spacing altered.
        if (!size.isEmpty() && m_applySize && m_sizeList) {
            const QStringList list = m_sizeList();
            const int line = measure::sizeLineOf(std::max(polar(), equatorial()), list);
            if (line >= 0)
                m_applySize(list.at(line));
        }
    });
}

void MeasureTool::CalibrateClick() {
    platform::guarded(this, [&] {
        CalibrationDialog dialog(storedObjectives(), this);
        if (platform::dialogs().runModal(&dialog) != QDialog::Accepted)
            return;
        // Remembered before loadObjectives empties the box.
        const QString chosen = m_objective->currentText();
        storeObjectives(dialog.objectives());
        loadObjectives(dialog.drawFor().isEmpty() ? chosen : dialog.drawFor());
        showFigures();
        if (!dialog.drawFor().isEmpty()) {
            // Activation comes before startCalibration, because setActive clears m_calibrating.
            if (!m_active)
                setActive(true);
            startCalibration(dialog.drawFor());
        }
    });
}

void MeasureTool::SaveWithScaleBarClick() {
    platform::guarded(this, [&] {
        if (scale() <= 0)
            return;
        const QImage picture = m_view->fullPicture();
        if (picture.isNull())
            return;
        platform::FileDialogRequest request;
        request.title = QString(lang::text(Added::SaveWithScaleBar)).remove(QStringLiteral("..."));
        request.filter = lang::text(Added::PngFiles) + QStringLiteral("|*.png");
        request.defaultSuffix = QStringLiteral("png");
        const QString path = platform::saveFileFor(QStringLiteral("ScaleBarCopy"), this, request);
        if (path.isEmpty())
            return;
        // A failed write is raised as an Error so that the surrounding guard deals with it like
        // the other failures.
        if (!withScaleBar(picture, scale()).save(path, "PNG"))
            throw Error(QStringLiteral("Cannot write %1").arg(path));
    });
}

// Lines are stored in picture pixels and mapped to the view at each paint, so they stay on the
// grain when the picture is zoomed or scrolled.
void MeasureTool::paintOverlay(QPainter &painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    const auto drawLine = [&](const QLineF &line, const QColor &colour, const QString &label) {
        const QLineF shown(m_view->pictureToView(line.p1()), m_view->pictureToView(line.p2()));
        painter.setPen(QPen(Qt::white, 4));
        painter.drawLine(shown);
        painter.setPen(QPen(colour, 2));
        painter.drawLine(shown);
        if (!label.isEmpty()) {
            painter.setPen(colour);
            painter.drawText(shown.p2() + QPointF(4, -4), label);
        }
    };
    if (m_lines[0])
        drawLine(*m_lines[0], QColor(0xc0, 0x20, 0x20), QStringLiteral("P"));
    if (m_lines[1])
        drawLine(*m_lines[1], QColor(0x20, 0x40, 0xc0), QStringLiteral("E"));
    if (m_drag)
        drawLine(*m_drag, QColor(0x20, 0x90, 0x20), QString());
    if (m_scaleBar->isChecked() && scale() > 0) {
        // View pixels per picture pixel, measured by mapping two points one pixel apart. With a
        // viewport 800 wide, a zoom of 0.5 and 0.25 micrometres per pixel, a fifth of the width is
        // 320 picture pixels or 80 micrometres. The bar becomes 50 micrometres, drawn at 0.5 /
        // 0.25 = 2 view pixels each, so 100 long.
        const double viewPerPicture =
            m_view->pictureToView(QPointF(1, 0)).x() - m_view->pictureToView(QPointF(0, 0)).x();
        if (viewPerPicture > 0) {
            const QRectF area(m_view->viewport()->rect());
            const double length = scaleBarLength(scale(), area.width() / 5 / viewPerPicture);
            paintScaleBar(painter, area, length, viewPerPicture / scale());
        }
    }
}

bool MeasureTool::eventFilter(QObject *watched, QEvent *event) {
    // Handled before the test for m_active, as the list is watched from construction on.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        DeleteMeasurement(m_list->currentRow());
        return true;
    }
    if (!m_active || watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const QPointF at = m_view->viewToPicture(mouse->position());
        m_drag = QLineF(at, at);
        return true;
    }
    case QEvent::MouseMove:
        if (m_drag) {
            m_drag->setP2(m_view->viewToPicture(static_cast<QMouseEvent *>(event)->position()));
            m_view->viewport()->update();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_drag) {
            const QLineF line(m_drag->p1(),
                              m_view->viewToPicture(static_cast<QMouseEvent *>(event)->position()));
            // The drag ends before drawLine runs, because a calibration opens a dialog there and
            // mouse moves must not go on stretching the line.
            m_drag.reset();
            platform::guarded(this, [&] { drawLine(line.p1(), line.p2()); });
            // Also needed where drawLine returns early, to remove the drag line from the view.
            m_view->viewport()->update();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace florasta::measuring
