// The identification window as a keyboard user works it: tick values with Space, watch the
// candidates follow, open one in the record window with the candidates as its plant list.
#include "records/recordsfixture.h"
#include "support/scripteddialogs.h"
#include "support/widgets.h"

#include "../engine/enginefixture.h"

#include "dbwidgets/dbedit.h"
#include "engine/atlaslink.h"
#include "engine/connection.h"
#include "engine/thumbnails.h"
#include "identify/characteristicchecks.h"
#include "identify/identifymodel.h"
#include "identify/identifyrunner.h"
#include "identify/thumbnailshelf.h"
#include "identify/tidentify.h"
#include "lang/addedtexts.h"
#include "records/tpollen.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace florasta;
using florasta::records::test::RecordsFixture;
using florasta::support::child;
using identify::IdentifyModel;

namespace {

// English, local name, colour, shape.
const QList<std::array<const char *, 4>> Grains = {
    {"Mallow", "Katost", "Brun", "Long"},
    {"Heather", "Lyng", "Brown", "Triangular"},
    {"Apple", "Æble", "Yellow", "Long"},
    {"Clover", "Kløver", "brown", "Long"},
};

// The list order fixes the record numbers, with Mallow as record 1, which
// thumbnailsComeAsRowsAreShown relies on. The colours mix Danish, English and lower case so that
// ticking one word has to find them all.
void addGrains(RecordsFixture &f) {
    for (const auto &[plant, local, colour, shape] : Grains)
        engine::test::rawSql(f.atlasFile,
                             QStringLiteral("INSERT INTO Floratab (plant, Finname, colour, shape) "
                                            "VALUES (?1, ?2, ?3, ?4)"),
                             {engine::test::text(plant), engine::test::text(local),
                              engine::test::text(colour), engine::test::text(shape)});
}

// Builds the window from the fixture's atlas and lists. A test that wants another language has to
// set countryCode before calling this. The fixture is declared ahead of the window in each test
// and so is destroyed after it.
std::unique_ptr<identify::TIdentify> openWindow(RecordsFixture &f) {
    const app::RunValues &values = f.context->values();
    auto window = std::make_unique<identify::TIdentify>(
        *f.context, identify::Matcher::openAtlas(f.atlasFile),
        identify::CriteriaVocabulary::load({values.userDir, values.resourceDir}),
        [file = f.atlasFile] {
            // Handed over as a function, so the link is opened when it is called for. The path is
            // captured by copy and does not depend on the fixture reference; access is read only.
            return engine::AtlasLink::openFile(file, engine::AtlasLink::Access::ReadOnly);
        });
    window->Assign_lang();
    return window;
}

QTreeWidgetItem *valueItem(identify::CharacteristicChecks &checks, int branch, int line) {
    return checks.topLevelItem(branch)->child(line);
}

// Branch of the colour and of the shape, as the window lists them.
constexpr int ShapeBranch = 1;
// The last of the eight branches, as controlsHaveAccessibleNames confirms.
constexpr int ColourBranch = 7;

// The displayed text of one column from top to bottom, so that a comparison checks the order and
// the number of rows together.
QStringList column(const IdentifyModel &model, int column) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, column).data().toString();
    return out;
}

} // namespace

class TestIdentifyWindow : public QObject {
    Q_OBJECT

private slots:
    void keyboardTicksInTheLanguageInForce_data();
    void keyboardTicksInTheLanguageInForce();
    void candidatesShowHowTheyStand();
    void openingACandidateGivesTheRankedList_data();
    void openingACandidateGivesTheRankedList();
    void clearUnticksAndEmptiesTheList();
    void thumbnailsComeAsRowsAreShown();
    void controlsHaveAccessibleNames();
};

void TestIdentifyWindow::keyboardTicksInTheLanguageInForce_data() {
    QTest::addColumn<QString>("countryCode");
    QTest::addColumn<QString>("brown"); // the colour's second value in that language
    QTest::addRow("English") << "44"
                             << "Brown";
    QTest::addRow("Danish") << "45"
                            << "Brun";
}

// Works by keys alone, from the focus the window sets itself to the tick and back. The plants
// expected are the same in both languages; only the word on the ticked line differs.
void TestIdentifyWindow::keyboardTicksInTheLanguageInForce() {
    QFETCH(QString, countryCode);
    QFETCH(QString, brown);
    RecordsFixture f;
    addGrains(f);
    // Set before the window is made, since the lists are shown in this language.
    f.context->values().countryCode = countryCode;
    auto window = openWindow(f);
    window->show();
    // Key presses and the focus check below depend on the window being active, so the test waits
    // for that.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *checks = child<identify::CharacteristicChecks>(*window, "IdentifyCharacteristics");
    QCOMPARE(QApplication::focusWidget(), checks);

    // End reaches the colour's last value; five up is its second.
    QTest::keyClick(checks, Qt::Key_End);
    // End goes to the last visible line, which is the seventh colour, and five steps up from there
    // is the second. This holds only while the colour branch is open and last in the tree.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(checks, Qt::Key_Up);
    // Checked before the key press, so that a list with another number of lines fails here and not
    // with a puzzling set of plants.
    QCOMPARE(checks->currentItem()->text(0), brown);
    QTest::keyClick(checks, Qt::Key_Space);
    // The ranking runs apart from the key press, so the model may be read only after this wait.
    window->runner().waitForDone();
    // Whichever language a record was entered in.
    QCOMPARE(column(window->model(), IdentifyModel::English),
             (QStringList{"Clover", "Heather", "Mallow"}));

    // A second Space on the same line takes the tick away again.
    QTest::keyClick(checks, Qt::Key_Space);
    window->runner().waitForDone();
    // With nothing ticked the list is empty, instead of showing the four plants with no matches,
    // and the status line says why.
    QCOMPARE(window->model().rowCount(), 0);
    QCOMPARE(child<QLabel>(*window, "IdentifyStatus")->text(),
             lang::text(lang::Added::IdentifyNothingTicked));
}

void TestIdentifyWindow::candidatesShowHowTheyStand() {
    RecordsFixture f;
    addGrains(f);
    // Heather would otherwise be Triangular and give a plain No; without a shape it shows the
    // third answer, "Not recorded".
    engine::test::rawSql(f.atlasFile, QStringLiteral("UPDATE Floratab SET shape = NULL "
                                                     "WHERE plant = 'Heather'"));
    auto window = openWindow(f);
    auto *checks = child<identify::CharacteristicChecks>(*window, "IdentifyCharacteristics");
    // Ticks are set on the items directly, so the window need not be shown or have the focus.
    valueItem(*checks, ColourBranch, 1)->setCheckState(0, Qt::Checked);
    valueItem(*checks, ShapeBranch, 3)->setCheckState(0, Qt::Checked); // Long
    // One wait after both ticks is enough: the model then shows the ranking for the two together.
    window->runner().waitForDone();
    const IdentifyModel &model = window->model();
    QCOMPARE(column(model, IdentifyModel::English),
             (QStringList{"Clover", "Mallow", "Apple", "Heather"}));
    // Clover and Mallow are brown and Long. Apple has only the shape and Heather only the colour.
    // Ties are settled by name.
    QCOMPARE(column(model, IdentifyModel::Matches),
             (QStringList{"2 of 2", "2 of 2", "1 of 2", "1 of 2"}));
    // One column per ticked characteristic, in words: Apple is yellow, Heather has no shape.
    QCOMPARE(model.headerData(IdentifyModel::FirstTicked, Qt::Horizontal).toString(), "Shape");
    // The tick columns follow the order of the tree, not that of ticking: the colour was ticked
    // first, but the shape's branch comes earlier and takes FirstTicked.
    QCOMPARE(column(model, IdentifyModel::FirstTicked + 1),
             (QStringList{"Yes", "Yes", "No", "Yes"}));
    QCOMPARE(column(model, IdentifyModel::FirstTicked),
             (QStringList{"Yes", "Yes", "Yes", "Not recorded"}));
    // Row 3 is Heather. A screen reader gets the same words as the cell shows.
    QCOMPARE(model.index(3, IdentifyModel::FirstTicked).data(Qt::AccessibleTextRole).toString(),
             "Not recorded");
    // Row 2 is Apple: the tool tip gives the recorded value behind its "No".
    QCOMPARE(model.index(2, IdentifyModel::FirstTicked + 1).data(Qt::ToolTipRole).toString(),
             "Recorded: Yellow");
    QCOMPARE(child<QLabel>(*window, "IdentifyStatus")->text(), "4 candidate plants");
}

// The row is the place in the ranking whose plant must be shown in the record window.
void TestIdentifyWindow::openingACandidateGivesTheRankedList_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("inTree"); // Enter among the characteristics
    QTest::addColumn<int>("row");
    QTest::addRow("Enter on the first") << false << false << 0;
    QTest::addRow("Enter on the third") << false << false << 2;
    QTest::addRow("double click on the second") << true << false << 1;
    // Where the window opens: the best, whichever candidate was current before.
    QTest::addRow("Enter in the characteristics") << false << true << 0;
}

void TestIdentifyWindow::openingACandidateGivesTheRankedList() {
    QFETCH(bool, doubleClick);
    QFETCH(bool, inTree);
    QFETCH(int, row);
    RecordsFixture f;
    addGrains(f);
    platform::ScriptedDialogs dialogs;
    QStringList list;
    QString shown;
    // Called in place of showing the dialog to a user. The record window exists only during this
    // call, so its contents are copied to local variables and compared afterwards.
    dialogs.modal = [&](QDialog *dialog) {
        auto *record = qobject_cast<records::TPollen *>(dialog);
        // Any other dialog is dismissed. The list then stays empty and the comparison at the end
        // fails.
        if (!record)
            return 0;
        auto *plants = child<QListView>(*record, "ListBox10");
        for (int i = 0; i < plants->model()->rowCount(); ++i)
            list << plants->model()->index(i, 0).data().toString();
        shown = child<dbwidgets::DBEdit>(*record, "EditEng_name")->text();
        // 0 is QDialog::Rejected: the record window is left without accepting anything.
        return 0;
    };
    auto window = openWindow(f);
    window->show();
    auto *checks = child<identify::CharacteristicChecks>(*window, "IdentifyCharacteristics");
    valueItem(*checks, ShapeBranch, 3)->setCheckState(0, Qt::Checked);
    valueItem(*checks, ColourBranch, 1)->setCheckState(0, Qt::Checked);
    window->runner().waitForDone();
    const QStringList ranked = column(window->model(), IdentifyModel::English);
    // Heather is Triangular here, which is a No instead of a missing value, but its single match
    // for the colour leaves the ranking as it is.
    QCOMPARE(ranked, (QStringList{"Clover", "Mallow", "Apple", "Heather"}));

    auto *view = child<QTableView>(*window, "IdentifyResults");
    view->setFocus();
    if (inTree) {
        // The third candidate is made current on purpose. Enter in the tree must still open the
        // first, so the two cannot be confused.
        view->setCurrentIndex(window->model().index(2, IdentifyModel::English));
        checks->setFocus();
        QTest::keyClick(checks, Qt::Key_Return);
    } else if (doubleClick) {
        // visualRect is in coordinates of the viewport, which is why the mouse events go there and
        // not to the view itself.
        const QRect cell = view->visualRect(window->model().index(row, IdentifyModel::English));
        // As with a real mouse, a single click comes before the double click and makes the cell
        // current.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        // The first Down lands on the first row.
        for (int i = 0; i <= row; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        // The loop above presses Down row + 1 times: once for the first candidate, three times for
        // the third.
        QTest::keyClick(view, Qt::Key_Return);
    }
    // The record window has to offer the candidates in ranked order, and not the atlas's own
    // order, which starts with Mallow.
    QCOMPARE(list, ranked);
    QCOMPARE(shown, ranked.at(row));
}

void TestIdentifyWindow::clearUnticksAndEmptiesTheList() {
    RecordsFixture f;
    addGrains(f);
    auto window = openWindow(f);
    auto *checks = child<identify::CharacteristicChecks>(*window, "IdentifyCharacteristics");
    // Brown and Yellow belong to one characteristic and are alternatives, so together they bring
    // in all four plants: three brown ones and the yellow Apple.
    valueItem(*checks, ColourBranch, 1)->setCheckState(0, Qt::Checked);
    valueItem(*checks, ColourBranch, 4)->setCheckState(0, Qt::Checked);
    window->runner().waitForDone();
    QCOMPARE(window->model().rowCount(), 4);
    QTest::mouseClick(child<QPushButton>(*window, "IdentifyClear"), Qt::LeftButton);
    // Clearing may start a ranking too, and the model is read only when that has ended.
    window->runner().waitForDone();
    // Both sides are checked: the ticks in the tree are gone and the candidates have followed.
    QVERIFY(checks->ticked().isEmpty());
    QCOMPARE(window->model().rowCount(), 0);
}

void TestIdentifyWindow::thumbnailsComeAsRowsAreShown() {
    RecordsFixture f;
    addGrains(f);
    // Twice as wide as high, so that a distorted thumbnail would show in the size checked below.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "JPEG"));
    {
        // The braces end the transaction and close this connection before the window opens the
        // atlas for itself.
        auto connection = engine::Connection::openFile(f.atlasFile);
        engine::Connection::Transaction transaction(*connection);
        // Mallow is record 1.
        engine::Thumbnails(*connection).store(1, "PollenPic", "kept picture", jpeg);
        // Makes the stored thumbnail visible to the window's own connection.
        transaction.commit();
    }
    auto window = openWindow(f);
    auto *checks = child<identify::CharacteristicChecks>(*window, "IdentifyCharacteristics");
    valueItem(*checks, ColourBranch, 1)->setCheckState(0, Qt::Checked);
    window->runner().waitForDone();
    const IdentifyModel &model = window->model();
    // Found by name rather than by a fixed row, so the test does not depend on the ranking; with
    // only Brown ticked it is the third row.
    const int mallow = int(column(model, IdentifyModel::English).indexOf("Mallow"));
    const QModelIndex pollen = model.index(mallow, IdentifyModel::Pollen);
    QVERIFY(pollen.data(Qt::DecorationRole).isNull()); // asked for, on its way
    // Until the reading has ended the cell stays without an image, so the wait has to come between
    // the two reads of the same index.
    window->thumbnails().waitForDone();
    const QImage shown = pollen.data(Qt::DecorationRole).value<QImage>();
    // The 20 x 10 picture is enlarged 2.4 times to 48 x 24, with its proportions kept.
    QCOMPARE(shown.size(), QSize(48, 24));
    // A record without the picture shows none, and is not asked for again and again.
    const QModelIndex drawing = model.index(mallow, IdentifyModel::Drawing);
    // This read is the one that asks for the drawing; after the wait the same cell is still empty,
    // now for good.
    QVERIFY(drawing.data(Qt::DecorationRole).isNull());
    window->thumbnails().waitForDone();
    QVERIFY(drawing.data(Qt::DecorationRole).isNull());
    // The optional has a value although there is no picture: "looked up, nothing there" is
    // remembered as an answer of its own, apart from "not asked yet".
    QVERIFY(window->thumbnails().image(1, "Pollendraw").has_value());
}

// Object names are what the tests find the controls by, accessible names are what a screen reader
// says. No plants are needed, as only fixed texts are read.
void TestIdentifyWindow::controlsHaveAccessibleNames() {
    RecordsFixture f;
    auto window = openWindow(f);
    QCOMPARE(window->objectName(), "Identify");
    QCOMPARE(child<QWidget>(*window, "IdentifyCharacteristics")->accessibleName(),
             "Characteristics seen:");
    QCOMPARE(child<QWidget>(*window, "IdentifyResults")->accessibleName(), "Candidate plants:");
    QCOMPARE(child<QPushButton>(*window, "IdentifyClear")->accessibleName(), "Clear ticks");
    auto *checks = child<identify::CharacteristicChecks>(*window, "IdentifyCharacteristics");
    // Guards the branch numbers used above: with eight branches ColourBranch, 7, is the last,
    // where the End key has to arrive.
    QCOMPARE(checks->topLevelItemCount(), 8);
    QCOMPARE(checks->topLevelItem(ColourBranch)->text(0), "Colour");
}

QTEST_MAIN(TestIdentifyWindow)
#include "tst_identifywindow.moc"
