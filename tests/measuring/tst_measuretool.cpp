// Measuring grains on the record window's Pollen page: axes from drawn lines by the objective's
// scale, calibration over a stage micrometer, the size class offered and taken only on a click,
// measurements kept with the record, and scale bars.
#include "records/recordsfixture.h"
#include "support/scripteddialogs.h"

#include "engine/table.h"
#include "measure/calibration.h"
#include "measuring/calibrationdialog.h"
#include "measuring/measuretool.h"
#include "measuring/objectives.h"
#include "measuring/scalebar.h"
#include "records/tpollen.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace florasta;
using florasta::measuring::MeasureTool;
using florasta::records::test::RecordsFixture;

namespace {

const QList<records::test::Plant> Plants = {
    {"Heather", "Calluna vulgaris", "Hedelyng"},
    {"Lime", "Tilia cordata", "Lind"},
};

// The record window on the first plant with its Pollen page's measuring panel switched on, and a
// 40x objective of 0.25 um per pixel in the Settings.
struct Measuring {
    Measuring()
        : fixture(Plants, true) {
        fixture.table().open();
        window = std::make_unique<records::TPollen>(*fixture.context);
        measuring::storeObjectives({{QStringLiteral("10x"), 1.0}, {QStringLiteral("40x"), 0.25}});
        window->Assign_lang();
        auto *button = window->findChild<QToolButton *>(QStringLiteral("MeasureButton3"));
        button->setChecked(true);
        // The strip's page holds the tool.
        tool = button->parentWidget()->parentWidget()->findChild<MeasureTool *>();
        tool->chooseObjective(QStringLiteral("40x"));
    }
    RecordsFixture fixture;
    std::unique_ptr<records::TPollen> window;
    MeasureTool *tool = nullptr;
};

} // namespace

class TestMeasureTool : public QObject {
    Q_OBJECT

private slots:
    void linesGiveAxesByTheScale();
    void calibrationByLine();
    void calibrationByTyping();
    void lengthNotAboveZeroIsRefused_data();
    void lengthNotAboveZeroIsRefused();
    void sizeOnlyOnClick();
    void keptWithTheRecord();
    void keptFiguresStayInSight();
    void scaleBarLength_data();
    void scaleBarLength();
    void scaleBarOnSavedCopy();
};

void TestMeasureTool::linesGiveAxesByTheScale() {
    Measuring m;
    QVERIFY(m.tool->isActive());
    QCOMPARE(m.tool->scale(), 0.25);
    m.tool->drawLine({10, 10}, {10, 130}); // 120 px: P = 30 um
    m.tool->drawLine({0, 50}, {160, 50});  // 160 px: E = 40 um
    QCOMPARE(m.tool->polar(), 30.0);
    QCOMPARE(m.tool->equatorial(), 40.0);
    QCOMPARE(m.tool->ratioText(), QStringLiteral("Ratio P/E 0.75: suboblate"));
    // A click without a drag draws nothing.
    m.tool->drawLine({5, 5}, {5, 5});
    QCOMPARE(m.tool->polar(), 30.0);
    // The next line is P again.
    m.tool->drawLine({0, 0}, {0, 200});
    QCOMPARE(m.tool->polar(), 50.0);
}

void TestMeasureTool::calibrationByLine() {
    Measuring m;
    platform::ScriptedDialogs dialogs;
    dialogs.modal = [](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("KnownLengthValue"))->setText("100");
        return int(QDialog::Accepted);
    };
    m.tool->startCalibration();
    m.tool->drawLine({0, 0}, {400, 0}); // 100 um over 400 px
    QCOMPARE(m.tool->scale(), 0.25);
    m.tool->chooseObjective(QStringLiteral("10x"));
    m.tool->startCalibration();
    m.tool->drawLine({0, 0}, {0, 250}); // 100 um over 250 px
    QCOMPARE(m.tool->scale(), 0.4);
    const QList<measure::Objective> kept = measuring::storedObjectives();
    QCOMPARE(kept.at(0), (measure::Objective{QStringLiteral("10x"), 0.4}));
    QCOMPARE(kept.at(1), (measure::Objective{QStringLiteral("40x"), 0.25}));
    // A cancelled length leaves the scale as it was.
    dialogs.modal = [](QDialog *) { return int(QDialog::Rejected); };
    m.tool->startCalibration();
    m.tool->drawLine({0, 0}, {0, 10});
    QCOMPARE(m.tool->scale(), 0.4);
    // A new objective named in the calibration window, then drawn on the picture.
    dialogs.modal = [](QDialog *dialog) {
        if (auto *calibration = qobject_cast<measuring::CalibrationDialog *>(dialog)) {
            calibration->addRow({QStringLiteral("63x"), 0});
            calibration->table()->setCurrentCell(calibration->table()->rowCount() - 1, 0);
            calibration->findChild<QPushButton *>(QStringLiteral("DrawOnMicrometer"))->click();
            return calibration->result();
        }
        dialog->findChild<QLineEdit *>(QStringLiteral("KnownLengthValue"))->setText("50");
        return int(QDialog::Accepted);
    };
    m.tool->CalibrateClick();
    m.tool->drawLine({0, 0}, {0, 500}); // 50 um over 500 px
    QCOMPARE(m.tool->scale(), 0.1);
    QCOMPARE(measuring::storedObjectives().size(), 3);
}

void TestMeasureTool::calibrationByTyping() {
    measuring::CalibrationDialog dialog({{QStringLiteral("40x"), 0.25}});
    dialog.addRow({QStringLiteral("100x oil"), 0.1});
    dialog.addRow({QString(), 0.5});           // no name
    dialog.addRow({QStringLiteral("63x"), 0}); // no scale yet
    dialog.addRow({QStringLiteral("40x"), 3}); // a name twice
    const QList<measure::Objective> expected{{QStringLiteral("40x"), 0.25},
                                             {QStringLiteral("100x oil"), 0.1}};
    QCOMPARE(dialog.objectives(), expected);
}

void TestMeasureTool::lengthNotAboveZeroIsRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byOk"); // OK pressed in the window, else the window's run accepted
    QTest::addRow("zero") << "0" << true;
    QTest::addRow("zero with decimals") << "0.00" << false;
    QTest::addRow("empty") << "" << true;
    QTest::addRow("blanks") << "   " << false;
    QTest::addRow("minus") << "-50" << true;
    QTest::addRow("not a number") << "abc" << false;
}

void TestMeasureTool::lengthNotAboveZeroIsRefused() {
    QFETCH(QString, typed);
    QFETCH(bool, byOk);
    Measuring m;
    platform::ScriptedDialogs dialogs;
    bool stayedOpen = false;
    dialogs.modal = [&](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("KnownLengthValue"))->setText(typed);
        if (!byOk)
            return int(QDialog::Accepted);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        // Refused, the window waits for another length; the user gives up.
        stayedOpen = dialog->result() != QDialog::Accepted;
        return int(QDialog::Rejected);
    };
    m.tool->startCalibration();
    m.tool->drawLine({0, 0}, {400, 0});
    QCOMPARE(stayedOpen, byOk);
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("The length must be a number above 0 (in \u00b5m); \"%1\" "
                                        "is not. Nothing was calibrated.")
                             .arg(typed)});
    // Nothing stored: the scale is the one the objective had.
    QCOMPARE(m.tool->scale(), 0.25);
    QCOMPARE(measuring::storedObjectives().at(1),
             (measure::Objective{QStringLiteral("40x"), 0.25}));
}

void TestMeasureTool::sizeOnlyOnClick() {
    Measuring m;
    engine::Table &table = m.fixture.table();
    m.tool->setAxes(42, 40);
    QVERIFY2(m.tool->sizeText().startsWith(QStringLiteral("Medium")),
             qPrintable(m.tool->sizeText()));
    // Measuring alone leaves the record as it was.
    QVERIFY(!table.isEditing());
    QVERIFY(table.fieldByName(QStringLiteral("Psize"))->asString().isEmpty());
    m.tool->UseSizeClick();
    QVERIFY(table.isEditing());
    QVERIFY(table.fieldByName(QStringLiteral("Psize"))
                ->asString()
                .startsWith(QStringLiteral("Medium")));
    // The size class is of the longest axis: 100 um is still large, above it very large.
    m.tool->setAxes(100, 60);
    QVERIFY(m.tool->sizeText().startsWith(QStringLiteral("Large")));
    m.tool->setAxes(60, 100.5);
    QVERIFY(m.tool->sizeText().startsWith(QStringLiteral("Very large")));
}

void TestMeasureTool::keptWithTheRecord() {
    Measuring m;
    m.tool->setAxes(30, 32);
    m.tool->KeepClick();
    m.tool->setAxes(32, 34);
    m.tool->KeepClick();
    QCOMPARE(m.tool->measurements().size(), 2);
    QCOMPARE(m.tool->summaryText(),
             QStringLiteral("2 grains: P 31.00 ± 1.41 µm, E 33.00 ± 1.41 µm"));
    // The next record has none; coming back shows them again.
    engine::Table &table = m.fixture.table();
    table.next();
    QVERIFY(m.tool->measurements().isEmpty());
    table.prior();
    QCOMPARE(m.tool->measurements().size(), 2);
    QCOMPARE(m.tool->measurements().at(0).objective, QStringLiteral("40x"));
    // Deleting the record deletes them.
    table.deleteRecord();
    QCOMPARE(m.fixture.sql(QStringLiteral("SELECT count(*) || '' FROM Measurements")),
             QStringList{"0"});
}

void TestMeasureTool::keptFiguresStayInSight() {
    Measuring m;
    auto *keep = m.tool->findChild<QPushButton *>(QStringLiteral("MeasureKeep"));
    m.tool->drawLine({10, 10}, {10, 130}); // P 30 um
    m.tool->drawLine({0, 50}, {160, 50});  // E 40 um
    QVERIFY(keep->isEnabled());
    keep->click();
    QCOMPARE(m.tool->measurements().size(), 1);
    // The figures kept are still shown, and cannot be kept a second time.
    QCOMPARE(m.tool->polar(), 30.0);
    QCOMPARE(m.tool->equatorial(), 40.0);
    QVERIFY(!keep->isEnabled());
    m.tool->KeepClick();
    QCOMPARE(m.tool->measurements().size(), 1);
    // The next line is the next grain's P.
    m.tool->drawLine({0, 0}, {0, 128}); // 32 um
    QCOMPARE(m.tool->polar(), 32.0);
    QCOMPARE(m.tool->equatorial(), 40.0);
    QVERIFY(keep->isEnabled());
}

void TestMeasureTool::scaleBarLength_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("length");
    QTest::addRow("40x over 200 px") << 0.25 << 200.0 << 50.0;
    QTest::addRow("just 20") << 0.1 << 200.0 << 20.0;
    QTest::addRow("below one") << 0.001 << 100.0 << 0.0;
    QTest::addRow("no scale") << 0.0 << 100.0 << 0.0;
}

void TestMeasureTool::scaleBarLength() {
    QFETCH(double, scale);
    QFETCH(double, pixels);
    QFETCH(double, length);
    QCOMPARE(measuring::scaleBarLength(scale, pixels), length);
}

void TestMeasureTool::scaleBarOnSavedCopy() {
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(QColor(200, 170, 60));
    const QImage copy = measuring::withScaleBar(picture, 0.25);
    QCOMPARE(copy.size(), picture.size());
    // The bar is black, near the bottom left corner, and the rest of the picture untouched.
    bool black = false;
    for (int y = copy.height() - 60; y < copy.height(); ++y)
        for (int x = 0; x < 200; ++x)
            black = black || copy.pixelColor(x, y) == Qt::black;
    QVERIFY(black);
    QCOMPARE(copy.pixelColor(700, 100), QColor(200, 170, 60));
}

QTEST_MAIN(TestMeasureTool)
#include "tst_measuretool.moc"
