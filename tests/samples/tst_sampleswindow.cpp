// The honey samples window as a beekeeper at the eyepiece works it: make a sample, add the
// plants seen, count with the number keys, read the spectrum, write the report and the CSV.
#include "records/recordsfixture.h"
#include "support/scripteddialogs.h"

#include "engine/atlaslink.h"
#include "engine/connection.h"
#include "measure/samples.h"
#include "samples/countsmodel.h"
#include "samples/plantpicker.h"
#include "samples/samplereport.h"
#include "samples/tsamples.h"
#include "search/quicksearch.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta;
using florasta::records::test::RecordsFixture;

namespace {

// The tests pick from these by one word: callu from the botanic name, hvidkl from the Danish one,
// heather from the English one. Another plant with a word that starts the same way could change
// which one Enter takes.
const QList<records::test::Plant> Plants = {
    {"Heather", "Calluna vulgaris", "Hedelyng"},
    {"White clover", "Trifolium repens", "Hvidkl\xc3\xb8ver"},
    {"Lime", "Tilia cordata", "Lind"},
};

// Puts the window on the fixture's atlas file, with one link for writing and a separate search.
// Tests declare the fixture first, so this is destroyed before it.
struct Window {
    explicit Window(RecordsFixture &f)
        : window(f.context.operator*(),
                 engine::AtlasLink::openFile(f.atlasFile, engine::AtlasLink::Access::ReadWrite),
                 search::QuickSearch::openAtlas(f.atlasFile)) {}
    samples::TSamples window;
    QTableView *view() { return window.countsView(); }
    void press(Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(view(), key);
    }
    // The name is the label's object name and must exist in the window, since findChild gives null
    // for an unknown one.
    QString label(const char *name) {
        return window.findChild<QLabel *>(QLatin1String(name))->text();
    }
    // Adds a plant the way a user does: Add plant, type a name, Enter.
    void addPlant(platform::ScriptedDialogs &dialogs, const QString &typed) {
        // The handler is set before the click because it acts while the picker is open, and its
        // return value stands for the dialog's result.
        dialogs.modal = [&](QDialog *dialog) {
            auto *picker = qobject_cast<samples::PlantPicker *>(dialog);
            // Another kind of dialog is turned down, so the test fails on its checks and not on a
            // null picker.
            if (!picker)
                return int(QDialog::Rejected);
            QTest::keyClicks(picker->edit(), typed);
            QTest::keyClick(picker->edit(), Qt::Key_Return);
            return picker->result();
        };
        window.AddPlantClick();
    }
};

// The last argument, a dash, sends the text to standard output instead of a file. If the tool does
// not start or takes over 30 seconds, the result is empty and the caller's text checks fail.
QString pdfText(const QString &pdf) {
    QProcess convert;
    convert.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!convert.waitForFinished(30000))
        return {};
    return QString::fromUtf8(convert.readAllStandardOutput());
}

} // namespace

class TestSamplesWindow : public QObject {
    Q_OBJECT

private slots:
    void countingWithTheKeys();
    void countsAreInTheFileAtOnce();
    void reportAndCsv();
    void withoutSampleNothingCounts();
    void controlsHaveAccessibleNames();
};

void TestSamplesWindow::countingWithTheKeys() {
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    Window w(f);
    w.window.NewSampleClick();
    QVERIFY(w.window.currentSample() > 0);
    w.addPlant(dialogs, QStringLiteral("callu"));
    w.addPlant(dialogs, QStringLiteral("hvidkl"));
    w.window.AddUnknownClick();
    samples::CountsModel &counts = w.window.counts();
    QCOMPARE(counts.rowCount(), 3);
    QCOMPARE(counts.index(0, samples::CountsModel::Kind).data().toString(),
             QStringLiteral("Calluna vulgaris"));
    QCOMPARE(counts.index(2, samples::CountsModel::Kind).data().toString(),
             QStringLiteral("Unknown type A"));
    QCOMPARE(counts.index(2, samples::CountsModel::Key).data().toString(), QStringLiteral("3"));

    // A number key adds one grain to the row that shows that number in its Key column, so key 3
    // counts the unknown type in row index 2.
    w.press(Qt::Key_1, 6);
    w.press(Qt::Key_2, 3);
    w.press(Qt::Key_3, 2);
    // + and - work on the selected row: the last one counted.
    w.press(Qt::Key_Minus);
    w.press(Qt::Key_Minus);
    w.press(Qt::Key_Minus); // never below none
    // The third row goes from 2 to 1 to 0, stays at 0 on the third minus, and comes to 1 here. A
    // count that had gone to -1 would now show 0. The total is 6 + 3 + 1 = 10.
    w.press(Qt::Key_Plus);
    QCOMPARE(counts.index(0, samples::CountsModel::Grains).data().toString(), QStringLiteral("6"));
    QCOMPARE(counts.index(1, samples::CountsModel::Grains).data().toString(), QStringLiteral("3"));
    QCOMPARE(counts.index(2, samples::CountsModel::Grains).data().toString(), QStringLiteral("1"));
    QCOMPARE(counts.spectrum().total, 10);
    // 6 of 10 grains is 60 percent.
    QCOMPARE(counts.index(0, samples::CountsModel::Class).data().toString(),
             QStringLiteral("predominant"));
    QVERIFY2(w.label("SampleStatement").contains(QStringLiteral("Calluna vulgaris")),
             qPrintable(w.label("SampleStatement")));
    QVERIFY2(w.label("SampleWarning").contains(QStringLiteral("500")),
             qPrintable(w.label("SampleWarning")));
    QCOMPARE(w.label("SampleTotal"), QStringLiteral("10 grains counted"));
}

void TestSamplesWindow::countsAreInTheFileAtOnce() {
    RecordsFixture f(Plants, false);
    Window w(f);
    w.window.NewSampleClick();
    w.window.AddUnknownClick();
    w.window.AddUnknownClick();
    w.press(Qt::Key_2, 4);
    // Another connection, as a program started after a crash would read it.
    auto db = engine::AtlasLink::openFile(f.atlasFile, engine::AtlasLink::Access::ReadWrite);
    // The window is still open and nothing was saved by hand, so these counts can be here only if
    // they were written while counting.
    measure::SampleStore store(*db);
    const QList<measure::GrainCount> counts = store.counts(w.window.currentSample());
    QCOMPARE(counts.size(), 2);
    // The store keeps the bare letter; the words "Unknown type" are put before it for display.
    QCOMPARE(counts[1].kind.label, QStringLiteral("B"));
    QCOMPARE(counts[1].grains, 4);
}

void TestSamplesWindow::reportAndCsv() {
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    QTemporaryDir out;
    Window w(f);
    w.window.NewSampleClick();
    auto *name = w.window.findChild<QLineEdit *>(QStringLiteral("SampleName"));
    name->setText(QStringLiteral("Heather honey, Ribe"));
    // setText does not send editingFinished, which comes only when a user leaves the field or
    // presses Enter, so the test sends it. The report's title is checked for this name.
    emit name->editingFinished();
    w.addPlant(dialogs, QStringLiteral("heather"));
    w.window.AddUnknownClick();
    w.window.AddUnknownClick();
    // 13 + 8 + 4 = 25 grains, which gives shares without rounding: 52.0, 32.0 and 16.0 percent.
    w.press(Qt::Key_1, 13);
    w.press(Qt::Key_2, 8);
    w.press(Qt::Key_3, 4);

    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    // The path is queued before the click, so that it is there when the window asks for a file
    // name.
    dialogs.files.enqueue(pdf);
    w.window.ReportClick();
    QVERIFY(QFile::exists(pdf));
    // The skip leaves the whole method, so the CSV checks below run only where pdftotext is
    // installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Pollen spectrum of Heather honey, Ribe")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("predominant pollen: Calluna vulgaris, 52.0 %")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Only 25 grains were counted")), qPrintable(text));

    const QString csv = out.filePath(QStringLiteral("counts.csv"));
    dialogs.files.enqueue(csv);
    w.window.CountsCsvClick();
    QFile file(csv);
    // Opened without text mode, so the line ends are compared as the bytes in the file, CR and LF.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Pollen type,Grains,Share,Class\r\n"
                                        "Calluna vulgaris,13,52.0,predominant\r\n"
                                        "Unknown type A,8,32.0,secondary\r\n"
                                        "Unknown type B,4,16.0,secondary\r\n"));
}

void TestSamplesWindow::withoutSampleNothingCounts() {
    RecordsFixture f(Plants, false);
    Window w(f);
    QCOMPARE(w.window.currentSample(), -1);
    QVERIFY(!w.view()->isEnabled());
    // These calls go past the disabled view straight to the window, which has to refuse them
    // itself: neither the model nor the table may get a row.
    w.window.countGrain(0, 1);
    w.window.AddUnknownClick();
    QCOMPARE(w.window.counts().rowCount(), 0);
    QCOMPARE(f.sql(QStringLiteral("SELECT count(*) || '' FROM SampleCounts")), QStringList{"0"});
}

void TestSamplesWindow::controlsHaveAccessibleNames() {
    RecordsFixture f(Plants, false);
    Window w(f);
    // Disabled controls are passed over below, so a sample is made first to enable those that need
    // one.
    w.window.NewSampleClick();
    const QList<QWidget *> widgets = w.window.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Only named controls that can take the focus are checked. Names starting with qt_ belong
        // to Qt's own inner widgets.
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled() ||
            widget->objectName().startsWith(QLatin1String("qt_")) || widget->objectName().isEmpty())
            continue;
        // A button without an accessible name may rely on its text, which Qt gives to screen
        // readers in that case. Other widgets need a name set.
        const QString name = widget->accessibleName().isEmpty()
                                 ? (qobject_cast<QAbstractButton *>(widget)
                                        ? qobject_cast<QAbstractButton *>(widget)->text()
                                        : QString())
                                 : widget->accessibleName();
        QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
    }
}

QTEST_MAIN(TestSamplesWindow)
#include "tst_sampleswindow.moc"
