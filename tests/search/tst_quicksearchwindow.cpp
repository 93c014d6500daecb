// The quick search window as a keyboard user works it: type, see the plants, Enter opens one in
// the record window with the plants found as its list; each plant with its pollen picture.
#include "records/recordsfixture.h"
#include "support/scripteddialogs.h"
#include "support/widgets.h"

#include "../engine/enginefixture.h"

#include "dbwidgets/dbedit.h"
#include "engine/graphiccodec.h"
#include "grid/lazythumbnails.h"
#include "grid/picturegridmodel.h"
#include "grid/tpicturegrid.h"
#include "records/tpollen.h"
#include "search/quicksearchmodel.h"
#include "search/quicksearchrunner.h"
#include "search/tquicksearch.h"

#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace florasta;
using florasta::records::test::RecordsFixture;
using florasta::support::child;

namespace {

// The tests lean on position and spelling here. Records are numbered from 1 in this order, so
// Apple is 1 and Mallow is 3 when pictures are stored. Typing "honn" finds one plant, through the
// local name "Honningurt". Typing "mal" finds two: Apple through "Malus domestica", and Mallow
// through its own name and "Malva sylvestris". Adding or changing a plant can shift both the
// numbers and the hit counts.
const QList<records::test::Plant> Plants = {
    {"Apple", "Malus domestica", "Æble"},
    {"Melilot", "Melilotus officinalis", "Honningurt"},
    {"Mallow", "Malva sylvestris", "Katost"},
    {"Heather", "Calluna vulgaris", "Lyng"},
};

// Writes the picture straight into the atlas file with raw SQL, so it is called before the search
// window opens that file. A column name cannot be a bound parameter and is spliced into the
// statement; the blob and the record number are bound.
void storePicture(const RecordsFixture &f, qint64 record, const char *column, QColor colour) {
    // One flat colour lets a test recognise the picture by a single pixel, whatever size the
    // thumbnail gets.
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(colour);
    engine::test::rawSql(
        f.atlasFile,
        QStringLiteral("UPDATE Floratab SET %1 = ?1 WHERE Lbr = ?2").arg(QLatin1String(column)),
        {engine::SqlValue::fromBlob(engine::encodeGraphic(image)),
         engine::SqlValue::fromInteger(record)});
}

// Looks the plant up by its English name, so that callers need not assume the order of the hits.
// Gives -1 when the plant is not listed.
int rowOf(const search::QuickSearchModel &model, const QString &plant) {
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, search::QuickSearchModel::English).data() == plant)
            return row;
    }
    return -1;
}

// What the dialog handler copies out of the record window while that window is open. The checks
// run after the window is done with, so they read these copies and not its widgets.
struct Opened {
    QStringList list;
    QString shown;
    QString title;
};

} // namespace

// The tests share no state: each one builds its own fixture and window. Searches go through the
// window's runner, so a test that types must call waitForDone() on it before it reads the model.
class TestQuickSearchWindow : public QObject {
    Q_OBJECT

private slots:
    void typingShowsThePlantsByTheirThreeNames();
    void enterOpensTheChosenPlantWithTheResultsAsList_data();
    void enterOpensTheChosenPlantWithTheResultsAsList();
    void controlsHaveAccessibleNames();
    void eachPlantShowsItsPollenThumbnailWhenLookedAt();
    void picturesShowThePlantsFoundAsAGrid();
};

// "honn" occurs in the local name alone and is typed in lower case, so the single hit shows that
// the search covers that column and ignores case.
void TestQuickSearchWindow::typingShowsThePlantsByTheirThreeNames() {
    RecordsFixture f(Plants, false);
    search::TQuickSearch window(*f.context, search::QuickSearch::openAtlas(f.atlasFile));
    window.Assign_lang();
    auto *edit = child<QLineEdit>(window, "QuickSearchEdit");
    QTest::keyClicks(edit, QStringLiteral("honn"));
    window.runner()->waitForDone();
    const search::QuickSearchModel &model = window.model();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, search::QuickSearchModel::English).data().toString(), "Melilot");
    QCOMPARE(model.index(0, search::QuickSearchModel::Local).data().toString(), "Honningurt");
    QCOMPARE(model.index(0, search::QuickSearchModel::Botanic).data().toString(),
             "Melilotus officinalis");
    // Clearing the box empties the list rather than leaving the last plants standing.
    edit->clear();
    // Clearing the box goes through the runner as typing does, so the wait is needed here too
    // before the row count means anything.
    window.runner()->waitForDone();
    QCOMPARE(model.rowCount(), 0);
}

// The rows with "mal" need two hits, or there would be no second row to reach. With two presses
// the first Down enters the list at row 0 and the second moves to row 1.
void TestQuickSearchWindow::enterOpensTheChosenPlantWithTheResultsAsList_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs"); // Down presses: the first leaves the box for the list
    QTest::addColumn<int>("row");   // of the plant opened
    QTest::addRow("Enter in the box opens the first") << "honn" << 0 << 0;
    QTest::addRow("Enter on the list's first row") << "mal" << 1 << 0;
    QTest::addRow("Enter on the list's second row") << "mal" << 2 << 1;
}

// The handler receives the record window while the Return key press is still being handled, so
// `opened` is filled by the time keyClick() comes back and can be compared at once.
void TestQuickSearchWindow::enterOpensTheChosenPlantWithTheResultsAsList() {
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(int, row);
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    Opened opened;
    dialogs.modal = [&](QDialog *dialog) {
        auto *record = qobject_cast<records::TPollen *>(dialog);
        // Some other dialog leaves `opened` empty, and the comparison of the lists then fails.
        if (!record)
            return 0;
        auto *list = child<QListView>(*record, "ListBox10");
        for (int i = 0; i < list->model()->rowCount(); ++i)
            opened.list << list->model()->index(i, 0).data().toString();
        opened.shown = child<dbwidgets::DBEdit>(*record, "EditEng_name")->text();
        opened.title = record->windowTitle();
        return 0;
    };
    search::TQuickSearch window(*f.context, search::QuickSearch::openAtlas(f.atlasFile));
    window.Assign_lang();
    // Qt gives the focus only to a visible widget, and this test moves it from the box to the
    // list.
    window.show();
    auto *edit = child<QLineEdit>(window, "QuickSearchEdit");
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    window.runner()->waitForDone();
    // QTest sends a key to the widget it is given, whichever has the focus, so the target has to
    // be switched by hand. For two presses the first Down goes to the box, the second to the list,
    // and Return to the list.
    QWidget *keys = edit;
    for (int i = 0; i < downs; ++i) {
        QTest::keyClick(keys, Qt::Key_Down);
        keys = child<QTableView>(window, "QuickSearchResults");
    }
    QTest::keyClick(keys, Qt::Key_Return);

    QStringList expectedList;
    for (const search::QuickHit &hit : window.model().hits())
        expectedList << hit.plant;
    // A failed QVERIFY leaves the test, which keeps at(row) below within the list.
    QVERIFY(row < expectedList.size());
    QCOMPARE(opened.list, expectedList);
    QCOMPARE(opened.shown, expectedList.at(row));
    // The place in the list of results, and the place in the atlas beside it.
    const QString place = QStringLiteral("Florasta - %1 - plant %2 of %3 in the list - record ")
                              .arg(expectedList.at(row))
                              .arg(row + 1)
                              .arg(expectedList.size());
    // Only the start and end of the title are compared, because the atlas position between them is
    // not worked out here. For the second of two hits the start ends in "plant 2 of 2 in the list
    // - record ".
    QVERIFY2(opened.title.startsWith(place) &&
                 opened.title.endsWith(QLatin1String(" in the atlas")),
             qPrintable(opened.title));
}

void TestQuickSearchWindow::controlsHaveAccessibleNames() {
    RecordsFixture f(Plants, false);
    search::TQuickSearch window(*f.context, search::QuickSearch::openAtlas(f.atlasFile));
    window.Assign_lang();
    QCOMPARE(child<QLineEdit>(window, "QuickSearchEdit")->accessibleName(), "Find:");
    QCOMPARE(child<QTableView>(window, "QuickSearchResults")->accessibleName(), "Plants found");
    QCOMPARE(
        window.model().headerData(search::QuickSearchModel::Botanic, Qt::Horizontal).toString(),
        "Botanic name");
    // The header is the only wording the picture column has, since its cells carry no display
    // text.
    QCOMPARE(
        window.model().headerData(search::QuickSearchModel::Thumbnail, Qt::Horizontal).toString(),
        "Pollen picture");
    QCOMPARE(child<QPushButton>(window, "QuickSearchPictures")->accessibleName(), "Pictures");
}

// Follows a thumbnail through its stages: nothing is held at first, asking for the decoration
// returns nothing but starts the loading, dataChanged tells that it is done, and asking again
// gives the image.
void TestQuickSearchWindow::eachPlantShowsItsPollenThumbnailWhenLookedAt() {
    RecordsFixture f(Plants, false);
    storePicture(f, 3, "PollenPic", Qt::blue); // Mallow
    // Guards against the plant picture being shown where the pollen picture is lacking.
    storePicture(f, 1, "PlantPic", Qt::red);   // Apple: a plant picture, no pollen picture
    search::TQuickSearch window(*f.context, search::QuickSearch::openAtlas(f.atlasFile));
    window.Assign_lang();
    QTest::keyClicks(child<QLineEdit>(window, "QuickSearchEdit"), QStringLiteral("mal"));
    window.runner()->waitForDone();
    search::QuickSearchModel &model = window.model();
    QCOMPARE(model.rowCount(), 2);
    grid::LazyThumbnails *thumbnails = model.thumbnails();
    QVERIFY(thumbnails);
    // Nothing is read for rows no view has shown.
    QCOMPARE(thumbnails->heldCount(), 0);
    QVERIFY(!thumbnails->isBusy());

    const QModelIndex mallow =
        model.index(rowOf(model, "Mallow"), search::QuickSearchModel::Thumbnail);
    const QModelIndex apple =
        model.index(rowOf(model, "Apple"), search::QuickSearchModel::Thumbnail);
    // The empty answer is the expected one: this call is what requests the thumbnail.
    QVERIFY(!mallow.data(Qt::DecorationRole).isValid()); // asked for now
    QVERIFY(!apple.data(Qt::DecorationRole).isValid());
    // The spy must be in place before waitForDone(), which is where the results are delivered. Two
    // signals are expected for the two cells asked for, even though Apple has no pollen picture to
    // show.
    QSignalSpy changed(&model, &search::QuickSearchModel::dataChanged);
    thumbnails->waitForDone();
    QCOMPARE(changed.count(), 2);
    const QImage image = mallow.data(Qt::DecorationRole).value<QImage>();
    QVERIFY(!image.isNull());
    QVERIFY(image.width() <= search::TQuickSearch::ThumbnailSide);
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    // Thresholds are used instead of equality with pure blue, so small colour shifts from encoding
    // and scaling do not matter.
    QVERIFY2(middle.blue() > 200 && middle.red() < 60, qPrintable(middle.name()));
    // Still nothing after loading has finished, so here it means that there is no picture, not
    // that it is pending.
    QVERIFY(!apple.data(Qt::DecorationRole).isValid());
    // The picture column has no text of its own, so the names read as before.
    QVERIFY(!mallow.data(Qt::DisplayRole).isValid());
}

void TestQuickSearchWindow::picturesShowThePlantsFoundAsAGrid() {
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    std::vector<qint64> gridRecords;
    // Starts as the opposite of the expected value, and `gridRecords` starts empty, so the checks
    // at the end fail if no picture grid was ever opened.
    bool allPlants = true;
    dialogs.modal = [&](QDialog *dialog) {
        if (auto *grid = qobject_cast<grid::TPictureGrid *>(dialog)) {
            gridRecords = grid->model().records();
            allPlants = grid->model().showsAll();
        }
        return 0;
    };
    search::TQuickSearch window(*f.context, search::QuickSearch::openAtlas(f.atlasFile));
    window.Assign_lang();
    auto *pictures = child<QPushButton>(window, "QuickSearchPictures");
    // With nothing found there is nothing to show, so the button is off until a search has hits.
    QVERIFY(!pictures->isEnabled());
    QTest::keyClicks(child<QLineEdit>(window, "QuickSearchEdit"), QStringLiteral("mal"));
    window.runner()->waitForDone();
    QVERIFY(pictures->isEnabled());
    pictures->click();
    std::vector<qint64> found;
    for (const search::QuickHit &hit : window.model().hits())
        found.push_back(hit.record);
    // Vectors compare by position, so the grid must hold the same records as the result list and
    // in the same order.
    QCOMPARE(gridRecords, found);
    QVERIFY(!allPlants);
    QCOMPARE(dialogs.messages(), QStringList());
}

// The tests create widgets, so they need the main function that sets up a QApplication. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestQuickSearchWindow)
#include "tst_quicksearchwindow.moc"
