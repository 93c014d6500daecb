// The picture grid window as a keyboard or mouse user works it: it opens on the first plant,
// the arrow keys move, Enter or a click opens the record window on the plant; the box chooses
// the picture page.
#include "records/recordsfixture.h"
#include "support/scripteddialogs.h"
#include "support/widgets.h"

#include "dbwidgets/dbedit.h"
#include "grid/lazythumbnails.h"
#include "grid/picturegridmodel.h"
#include "grid/tpicturegrid.h"
#include "records/tpollen.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QTest>

using namespace florasta;
using florasta::records::test::RecordsFixture;
using florasta::support::child;

namespace {

// Records 1 Birch, 2 Alder, 3 Yew: by name Alder, Birch, Yew.
const QList<records::test::Plant> Plants = {
    {"Birch", "Betula pendula", "Birk"},
    {"Alder", "Alnus glutinosa", "El"},
    {"Yew", "Taxus baccata", "Taks"},
};

// What the record window showed, copied while it was open. The test compares it after the grid has
// returned, when that window is no longer at hand.
struct Opened {
    bool listShown = false;
    QStringList list;
    QString shown;
    QString index;
};

// What a user does in the grid before the record window opens.
enum class Gesture { Enter, RightEnter, ClickThird };

// The keys go to the view, but the click goes to its viewport, because visualRect gives viewport
// coordinates. The window must be on screen and the model must have at least three rows for the
// third cell to have a place to click. Right moves from the first cell to the second.
void work(QListView *view, Gesture gesture) {
    switch (gesture) {
    case Gesture::Enter:
        QTest::keyClick(view, Qt::Key_Return);
        break;
    case Gesture::RightEnter:
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Return);
        break;
    case Gesture::ClickThird: {
        const QRect cell = view->visualRect(view->model()->index(2, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        break;
    }
    }
}

// Focus and cell positions are dependable only once the window is exposed. A failure here marks
// the test as failed but returns from this helper alone; the caller goes on.
void showAndWait(QWidget *window) {
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

} // namespace

// Lets Gesture be a column type for addColumn and QFETCH. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Gesture)

class TstPictureGrid : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheFirstPlantReadyForTheKeyboard();
    void aGestureOpensThePlant_data();
    void aGestureOpensThePlant();
    void backFromTheRecordWindowOnThePlantShownLast();
    void aPlantDeletedMeanwhileIsToldNotSwapped_data();
    void aPlantDeletedMeanwhileIsToldNotSwapped();
    void theBoxChoosesThePicturePage();
};

// All checks run inside the modal hook, which is called with the dialog in place of a user. They
// hold just while the grid is open.
void TstPictureGrid::opensOnTheFirstPlantReadyForTheKeyboard() {
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    // Without this flag the test would pass if the grid never opened, since the checks in the hook
    // would not run at all.
    bool opened = false;
    dialogs.modal = [&](QDialog *dialog) {
        opened = true;
        showAndWait(dialog);
        auto *view = child<QListView>(*dialog, "PictureGridView");
        auto *page = child<QComboBox>(*dialog, "PictureGridPage");
        // QCOMPARE leaves with a plain return when it fails, which does not compile in a function
        // returning int. This inner lambda returns nothing, so the checks can stand here and the
        // hook still returns its result.
        [&] {
            QCOMPARE(dialog->objectName(), "PictureGrid");
            QCOMPARE(QApplication::focusWidget(), view);
            QCOMPARE(view->currentIndex().row(), 0);
            QCOMPARE(view->currentIndex().data().toString(), "Alder");
            QCOMPARE(view->accessibleName(), "Plants");
            QCOMPARE(page->accessibleName(), "Pictures of:");
            QCOMPARE(page->currentText(), "Pollen");
            QCOMPARE(page->count(), 4);
            QCOMPARE(child<QLabel>(*dialog, "PictureGridStatus")->text(), "3 plants");
        }();
        return 0;
    };
    grid::runPictureGrid(*f.context, nullptr);
    QVERIFY(opened);
    QCOMPARE(dialogs.messages(), QStringList());
}

void TstPictureGrid::aGestureOpensThePlant_data() {
    QTest::addColumn<bool>("allPlants");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("list"); // the record window's plant list; none: over the table
    QTest::addRow("every plant, Enter") << true << Gesture::Enter << "Alder" << QStringList();
    QTest::addRow("every plant, Right and Enter")
        << true << Gesture::RightEnter << "Birch" << QStringList();
    QTest::addRow("every plant, a click") << true << Gesture::ClickThird << "Yew" << QStringList();
    // The plants found keep the order they were given in: Yew, Birch, Alder. So the third cell is
    // Alder here, while in the grid of every plant, sorted by name, it is Yew.
    QTest::addRow("plants found, Right and Enter")
        << false << Gesture::RightEnter << "Birch" << QStringList{"Yew", "Birch", "Alder"};
    QTest::addRow("plants found, a click")
        << false << Gesture::ClickThird << "Alder" << QStringList{"Yew", "Birch", "Alder"};
}

void TstPictureGrid::aGestureOpensThePlant() {
    QFETCH(bool, allPlants);
    QFETCH(Gesture, gesture);
    QFETCH(QString, shown);
    QFETCH(QStringList, list);
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    Opened opened;
    // Called twice, the second time from within the first: for the grid, where work() makes the
    // gesture, and then for the record window which that gesture opens. The record window's branch
    // returns first, and control goes back into work().
    dialogs.modal = [&](QDialog *dialog) {
        if (auto *record = qobject_cast<records::TPollen *>(dialog)) {
            auto *names = child<QListView>(*record, "ListBox10");
            // isHidden tells whether the list itself was hidden. isVisible would also be false
            // when just the window around it is not shown.
            opened.listShown = !names->isHidden();
            for (int i = 0; i < names->model()->rowCount(); ++i)
                opened.list << names->model()->index(i, 0).data().toString();
            opened.shown = child<dbwidgets::DBEdit>(*record, "EditEng_name")->text();
            opened.index = f.table().indexName();
            return 0;
        }
        showAndWait(dialog);
        work(child<QListView>(*dialog, "PictureGridView"), gesture);
        return 0;
    };
    // The numbers are record numbers: 3 is Yew, 1 is Birch and 2 is Alder. The list in the record
    // window must come in this same order.
    if (allPlants)
        grid::runPictureGrid(*f.context, nullptr);
    else
        grid::runPictureGridOf(*f.context, {3, 1, 2}, nullptr);
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(opened.shown, shown);
    QCOMPARE(opened.list, list);
    // The list is to be seen exactly when the window was opened on plants found; over the whole
    // table it is hidden and has no rows.
    QCOMPARE(opened.listShown, !list.isEmpty());
    // Over the table, the record window steps in the grid's order.
    QCOMPARE(opened.index, QStringLiteral("Plante"));
}

// Enter on the first cell opens Alder, record 2. The step in the record window leads to Birch,
// which becomes Beech; the names are then Alder, Beech, Yew, so the grid must come back on row 1
// with the new name.
void TstPictureGrid::backFromTheRecordWindowOnThePlantShownLast() {
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    // Starts at a row that can't be current after the test, so a hook that did not run is not
    // taken for success.
    int rowAfter = -1;
    QString nameAfter;
    dialogs.modal = [&](QDialog *dialog) {
        if (qobject_cast<records::TPollen *>(dialog)) {
            // The user steps on to the next plant, and renames it.
            f.table().next();
            f.table().edit();
            f.table().fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Beech"));
            f.table().post();
            return 0;
        }
        showAndWait(dialog);
        auto *view = child<QListView>(*dialog, "PictureGridView");
        QTest::keyClick(view, Qt::Key_Return);
        // The record window runs inside the key click, so by this line it has closed and the grid
        // has taken over the plant shown last and its new name.
        rowAfter = view->currentIndex().row();
        nameAfter = view->currentIndex().data().toString();
        return 0;
    };
    grid::runPictureGrid(*f.context, nullptr);
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(rowAfter, 1);
    QCOMPARE(nameAfter, "Beech");
}

void TstPictureGrid::aPlantDeletedMeanwhileIsToldNotSwapped_data() {
    QTest::addColumn<bool>("allPlants");
    QTest::addColumn<QString>("deleted"); // the first cell's plant
    QTest::addColumn<QStringList>("left");
    // The plant deleted is the one in the first cell, where the grid opens: Alder by name, but Yew
    // in the list 3, 1, 2.
    QTest::addRow("every plant") << true << "Alder" << QStringList{"Birch", "Yew"};
    QTest::addRow("plants found") << false << "Yew" << QStringList{"Birch", "Alder"};
}

void TstPictureGrid::aPlantDeletedMeanwhileIsToldNotSwapped() {
    QFETCH(bool, allPlants);
    QFETCH(QString, deleted);
    QFETCH(QStringList, left);
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    // Stays empty unless a record window opens, which is what the test looks for after the run.
    QString opened;
    QStringList shown;
    QString status;
    dialogs.modal = [&](QDialog *dialog) {
        if (auto *record = qobject_cast<records::TPollen *>(dialog)) {
            opened = child<dbwidgets::DBEdit>(*record, "EditEng_name")->text();
            return 0;
        }
        // The deletion has to come after the grid is on screen with all three plants. Done
        // earlier, the plant would be missing from the start and Enter would simply open the next
        // one.
        showAndWait(dialog);
        // Another program deletes the plant of the first cell while the grid shows it.
        f.sql(QStringLiteral("DELETE FROM Floratab WHERE plant = '%1'").arg(deleted));
        auto *view = child<QListView>(*dialog, "PictureGridView");
        QTest::keyClick(view, Qt::Key_Return);
        // Read after the key click, so these are the rows the grid has loaded again. The two
        // plants left must keep their order, also for the plants found.
        for (int row = 0; row < view->model()->rowCount(); ++row)
            shown << view->model()->index(row, 0).data().toString();
        status = child<QLabel>(*dialog, "PictureGridStatus")->text();
        return 0;
    };
    if (allPlants)
        grid::runPictureGrid(*f.context, nullptr);
    else
        grid::runPictureGridOf(*f.context, {3, 1, 2}, nullptr);
    // Never a neighbour in its place: the user is told, and the grid shows what is left.
    QCOMPARE(opened, QString());
    // Exactly one message is expected, and it names the deleted plant, so the name must still be
    // known after its record is gone.
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("The record of %1 is gone: another program has deleted "
                                        "it. The grid now shows the atlas as it is.")
                             .arg(deleted)});
    QCOMPARE(shown, left);
    QCOMPARE(status, QStringLiteral("2 plants"));
}

// Reads which picture column the thumbnails come from, at the start and after each key. The grid
// opens on the pollen picture; Down takes the next entry, the drawing, and Home the first entry,
// the plant picture. So the page at the start is not the first in the box.
void TstPictureGrid::theBoxChoosesThePicturePage() {
    RecordsFixture f(Plants, false);
    platform::ScriptedDialogs dialogs;
    QStringList columns;
    dialogs.modal = [&](QDialog *dialog) {
        // The model is reached through the window's own class, since the column in use can't be
        // read from the widgets.
        auto &window = *qobject_cast<grid::TPictureGrid *>(dialog);
        showAndWait(dialog);
        auto *page = child<QComboBox>(window, "PictureGridPage");
        page->setFocus();
        columns << window.model().thumbnails().column();
        QTest::keyClick(page, Qt::Key_Down);
        columns << window.model().thumbnails().column();
        QTest::keyClick(page, Qt::Key_Home);
        columns << window.model().thumbnails().column();
        return 0;
    };
    grid::runPictureGrid(*f.context, nullptr);
    QCOMPARE(columns, (QStringList{"PollenPic", "Pollendraw", "PlantPic"}));
}

// The tests need a full QApplication for widgets, focus and key events, unlike the engine tests,
// which run without a GUI.
QTEST_MAIN(TstPictureGrid)
#include "tst_picturegrid.moc"
