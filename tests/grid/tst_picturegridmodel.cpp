// The picture grid's model without a window: names read a page at a time and held in a bounded
// cache, thumbnails of the chosen picture column read off the GUI thread into a bounded cache.
#include "gridfixture.h"

#include "engine/connection.h"
#include "engine/thumbnails.h"
#include "grid/gridrecords.h"
#include "grid/lazythumbnails.h"
#include "grid/picturegridmodel.h"

#include "../engine/enginefixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace florasta;
using grid::PictureGridModel;
using grid::ThumbnailState;
using grid::test::GridFixture;

namespace {

// Bound on both width and height of a thumbnail, in pixels. The memory sum in
// heldThumbnailsStayWithinTheirBound is built on it too.
constexpr int Side = 32;

// maxBytes bounds the thumbnails held, not the names. The default of 1 << 20 bytes has room for
// about 341 images of 32 x 24 at four bytes a pixel, so with a handful of pictures nothing is
// dropped unless a test passes a smaller bound.
std::unique_ptr<PictureGridModel> openModel(const GridFixture &f, qsizetype maxBytes = 1 << 20) {
    return PictureGridModel::openAtlas(f.records->atlasFile, Side, maxBytes);
}

// The first look only asks for the thumbnail if it is not held yet, the wait lets the reading
// thread finish, and the second look fetches the answer from the cache. Row 0 is a dummy: callers
// judge the returned state and image, not the row told about the arrival.
grid::Thumbnail lookAndWait(grid::LazyThumbnails &thumbnails, qint64 record) {
    thumbnails.look(record, 0);
    thumbnails.waitForDone();
    return thumbnails.look(record, 0);
}

} // namespace

class TstPictureGridModel : public QObject {
    Q_OBJECT

private slots:
    void allPlantsInTheOrderOfTheNameColumn_data();
    void allPlantsInTheOrderOfTheNameColumn();
    void namesAreReadByPageAndHeldWithinBound();
    void chosenRecordsKeepTheirOrder();
    void thumbnailsShowThePictureColumnChosen_data();
    void thumbnailsShowThePictureColumnChosen();
    void aColumnChosenMidwayDropsTheEarlierAnswers();
    void heldThumbnailsStayWithinTheirBound();
    void waitingAsksStayWithinTheirBound();
    void anArrivingThumbnailTellsItsRow();
};

// English and botanic order give the same records, 2, 1, 3, so there only the names show which
// column was read. Record numbers are checked besides, since a name could be right while its row
// points to another plant.
void TstPictureGridModel::allPlantsInTheOrderOfTheNameColumn_data() {
    QTest::addColumn<QString>("plantField");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<qint64>>("records");
    // Record 1 "Birch/Zwergbirke", 2 "Alder/Erle/<null>", 3 "Yew/Eibe/Taxus".
    QTest::addRow("English name") << "Plant" << QStringList{"Alder", "Birch", "Yew"}
                                  << QList<qint64>{2, 1, 3};
    QTest::addRow("local name") << "Finname" << QStringList{"Eibe", "Erle", "Zwergbirke"}
                                << QList<qint64>{3, 2, 1};
    // A plant without a botanic name comes first, as the record window's index has it.
    QTest::addRow("botanic name, one missing")
        << "Botname" << QStringList{"", "Betula nana", "Taxus baccata"} << QList<qint64>{2, 1, 3};
    // Differs from "Plant" in letter case alone. The rows expected are those of the English name,
    // which is thus the fallback for a setting that is not recognised.
    QTest::addRow("a setting that names no field")
        << "plant" << QStringList{"Alder", "Birch", "Yew"} << QList<qint64>{2, 1, 3};
}

void TstPictureGridModel::allPlantsInTheOrderOfTheNameColumn() {
    QFETCH(QString, plantField);
    QFETCH(QStringList, names);
    QFETCH(QList<qint64>, records);
    records::test::RecordsFixture f({{"Birch", "Betula nana", "Zwergbirke"},
                                     {"Alder", nullptr, "Erle"},
                                     {"Yew", "Taxus baccata", "Eibe"}},
                                    false);
    // openModel takes a GridFixture, while this test needs plants with three different names each,
    // so it opens the atlas file itself with the same limits.
    auto model = PictureGridModel::openAtlas(f.atlasFile, Side, 1 << 20);
    // Set before showAll, so that the rows are put in the order of this column when they are first
    // listed.
    model->setNameColumn(grid::nameColumnFor(plantField));
    model->showAll();
    QVERIFY(model->showsAll());
    QStringList shown;
    QList<qint64> shownRecords;
    for (int row = 0; row < model->rowCount(); ++row) {
        shown << model->index(row).data().toString();
        shownRecords << model->index(row).data(PictureGridModel::RecordRole).toLongLong();
    }
    // Whole lists are compared, so a missing or surplus row fails as well as a wrong order.
    QCOMPARE(shown, names);
    QCOMPARE(shownRecords, records);
}

// Follows the count of page reads while rows are asked for. With 128 names a page, rows 0 to 127
// are the first page, 128 to 255 the second and 256 to 299 the third.
void TstPictureGridModel::namesAreReadByPageAndHeldWithinBound() {
    // Three pages of names: 128 + 128 + 44.
    GridFixture f(300);
    auto model = openModel(f);
    model->showAll();
    QCOMPARE(model->rowCount(), 300);
    QCOMPARE(model->namePagesRead(), 0); // counting and ordering reads no name

    // Room for two of the three pages, so that reading the third has to push one out.
    model->setNamePagesHeld(2);
    // Rows 0 and 127 are the two ends of the first page: the first costs a read, the second is
    // answered from the page held.
    QCOMPARE(model->index(0).data().toString(), "Plant 000");
    QCOMPARE(model->index(127).data().toString(), "Plant 127");
    QCOMPARE(model->namePagesRead(), 1);
    // Row 128 opens the second page and row 299 closes the third, which brings the reads to 3
    // while the pages held stop at 2.
    QCOMPARE(model->index(128).data().toString(), "Plant 128");
    QCOMPARE(model->index(299).data().toString(), "Plant 299");
    QCOMPARE(model->namePagesRead(), 3);
    QCOMPARE(model->namePagesHeld(), 2);
    // The first page was dropped for the last and is read again.
    QCOMPARE(model->index(5).data().toString(), "Plant 005");
    QCOMPARE(model->namePagesRead(), 4);
    QCOMPARE(model->recordAt(0), 300); // stored in reverse
}

// The fixture names record r of n plants "Plant" and n - r, so with five plants record 2 is "Plant
// 003", record 5 "Plant 000" and record 1 "Plant 004". The rows follow the list given and are not
// sorted by name.
void TstPictureGridModel::chosenRecordsKeepTheirOrder() {
    GridFixture f(5);
    auto model = openModel(f);
    // 999 is a number that none of the five plants has; it plays the deleted record.
    model->showRecords({2, 5, 999, 1});
    QVERIFY(!model->showsAll());
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row).data().toString();
    // A record deleted since keeps its place, without a name.
    QCOMPARE(shown, (QStringList{"Plant 003", "Plant 000", "", "Plant 004"}));
    // A record without a name is still found at its row. Record 3 exists in the atlas but was not
    // chosen, so it has no row and gives -1.
    QCOMPARE(model->rowOf(999), 2);
    QCOMPARE(model->rowOf(3), -1);
}

// An invalid QColor says that no image is expected, which is the case for None and Unshowable.
void TstPictureGridModel::thumbnailsShowThePictureColumnChosen_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<qint64>("record");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("colour");
    QTest::addRow("pollen") << "PollenPic" << qint64(1) << int(ThumbnailState::Shown)
                            << QColor(Qt::blue);
    // Same record as the row above but another column and colour, so a picture taken from the
    // wrong column shows up as blue instead of red.
    QTest::addRow("plant") << "PlantPic" << qint64(1) << int(ThumbnailState::Shown)
                           << QColor(Qt::red);
    QTest::addRow("no picture on this page")
        << "FlowerPic" << qint64(1) << int(ThumbnailState::None) << QColor();
    QTest::addRow("a record without pictures")
        << "PollenPic" << qint64(2) << int(ThumbnailState::None) << QColor();
    QTest::addRow("a record no longer there")
        << "PollenPic" << qint64(99) << int(ThumbnailState::None) << QColor();
    // Something is stored in the field but is no picture. That has to be told apart from None,
    // where nothing is stored.
    QTest::addRow("a picture that cannot be shown")
        << "Pollendraw" << qint64(1) << int(ThumbnailState::Unshowable) << QColor();
}

void TstPictureGridModel::thumbnailsShowThePictureColumnChosen() {
    QFETCH(QString, column);
    QFETCH(qint64, record);
    QFETCH(int, state);
    QFETCH(QColor, colour);
    GridFixture f(3);
    // Wider and higher than Side, so it only passes the size check below if it was scaled down.
    f.storePicture(1, "PlantPic", Qt::red, {200, 100});
    f.storePicture(1, "PollenPic", Qt::blue);
    // A single byte makes the field filled yet unreadable as an image, which is what the
    // Unshowable row needs.
    engine::test::rawSql(f.records->atlasFile,
                         QStringLiteral("UPDATE Floratab SET Pollendraw = x'00' WHERE Lbr = 1"));
    auto model = openModel(f);
    model->showAll();
    model->setPictureColumn(column);
    grid::LazyThumbnails &thumbnails = model->thumbnails();
    // Loading is expected in each case, also where there is no picture: that is not known before
    // the atlas has been read.
    QCOMPARE(thumbnails.look(record, 0).state, ThumbnailState::Loading);
    const grid::Thumbnail shown = lookAndWait(thumbnails, record);
    QCOMPARE(int(shown.state), state);
    QCOMPARE(shown.image.isNull(), !colour.isValid());
    if (colour.isValid()) {
        QVERIFY(grid::test::alike(grid::test::middleColour(shown.image), colour));
        QVERIFY(shown.image.width() <= Side && shown.image.height() <= Side);
    }
    // Made once and kept: the picture itself is not decoded again at the next opening.
    const auto db = engine::Connection::openFile(f.records->atlasFile);
    // Looks into the atlas file through a connection of its own. An entry is expected for
    // Unshowable as well as for Shown; only None leaves nothing behind.
    QCOMPARE(engine::Thumbnails(*db).find(record, column).has_value(),
             state != int(ThumbnailState::None));
}

// Both pictures belong to record 1, so an answer matched by record number alone would put the blue
// pollen picture on the plant page.
void TstPictureGridModel::aColumnChosenMidwayDropsTheEarlierAnswers() {
    GridFixture f(2);
    f.storePicture(1, "PlantPic", Qt::red);
    f.storePicture(1, "PollenPic", Qt::blue);
    auto model = openModel(f);
    model->showAll();
    grid::LazyThumbnails &thumbnails = model->thumbnails();
    model->setPictureColumn(QStringLiteral("PollenPic"));
    thumbnails.look(1, 0); // under way when the page changes
    model->setPictureColumn(QStringLiteral("PlantPic"));
    // The pollen read may finish here. The Loading that follows shows that its answer was not
    // taken into the cache, and red shows that a new read was made for the new column.
    thumbnails.waitForDone();
    QCOMPARE(thumbnails.look(1, 0).state, ThumbnailState::Loading);
    const grid::Thumbnail shown = lookAndWait(thumbnails, 1);
    QVERIFY(grid::test::alike(grid::test::middleColour(shown.image), Qt::red));
}

void TstPictureGridModel::heldThumbnailsStayWithinTheirBound() {
    GridFixture f(12);
    // Hues run from 25 to 300 in steps of 25, within the 0 to 359 that fromHsv accepts, so the
    // twelve pictures differ.
    for (qint64 record = 1; record <= 12; ++record)
        f.storePicture(record, "PollenPic", QColor::fromHsv(int(record) * 25, 200, 200));
    // Worked from left to right: 32 * 32 * 3 / 4 is 768 pixels, times 4 is 3072 bytes. The cache
    // below gets three times that, 9216 bytes, and so has room for exactly three.
    const qsizetype one = qsizetype(Side) * Side * 3 / 4 * 4; // 32 x 24, four bytes a pixel
    auto model = openModel(f, 3 * one);
    model->showAll();
    model->setPictureColumn(QStringLiteral("PollenPic"));
    grid::LazyThumbnails &thumbnails = model->thumbnails();
    // Each thumbnail is waited for before the next is asked, which fixes the order of arrival:
    // records 10, 11 and 12 are the ones left.
    for (qint64 record = 1; record <= 12; ++record)
        lookAndWait(thumbnails, record);
    QCOMPARE(thumbnails.heldCount(), 3);
    QVERIFY(thumbnails.heldBytes() <= thumbnails.maxBytes());
    // The latest looked at are the ones held; an earlier one is read again.
    QCOMPARE(thumbnails.look(12, 0).state, ThumbnailState::Shown);
    QCOMPARE(thumbnails.look(1, 0).state, ThumbnailState::Loading);
}

// The atlas has one plant, so nearly all the records asked for do not exist. That does not matter
// here, as they are queued like others and answered with None.
void TstPictureGridModel::waitingAsksStayWithinTheirBound() {
    GridFixture f(1);
    auto model = openModel(f);
    model->setPictureColumn(QStringLiteral("PollenPic"));
    grid::LazyThumbnails &thumbnails = model->thumbnails();
    // A fast scroll past many rows: the rows scrolled past long ago are not all still waiting.
    const int asked = 3 * grid::LazyThumbnails::MaxWaiting;
    // No wait between the asks, so they come in faster than they need be answered and the queue
    // has to drop some.
    for (int record = 1; record <= asked; ++record)
        thumbnails.look(record, record);
    QVERIFY(thumbnails.waitingCount() <= grid::LazyThumbnails::MaxWaiting);
    thumbnails.waitForDone();
    // Fewer answers than asks proves that some were dropped. Answers of None are held as well: the
    // last record gives None at once below, where a dropped one would give Loading.
    QVERIFY(thumbnails.heldCount() < asked);
    // The newest asks were answered.
    QCOMPARE(thumbnails.look(asked, 0).state, ThumbnailState::None);
}

void TstPictureGridModel::anArrivingThumbnailTellsItsRow() {
    GridFixture f(4);
    f.storePicture(2, "PollenPic", Qt::green);
    auto model = openModel(f);
    model->showAll(); // record 2 is "Plant 002", row 2
    model->setPictureColumn(QStringLiteral("PollenPic"));
    // Set up after the rows and the column are chosen, so that signals from those calls are not
    // counted.
    QSignalSpy changed(model.get(), &PictureGridModel::dataChanged);
    // Reading the decoration is what asks for the thumbnail; until it arrives there is nothing to
    // draw.
    QVERIFY(!model->index(2).data(Qt::DecorationRole).isValid());
    model->thumbnails().waitForDone();
    QCOMPARE(changed.count(), 1);
    // The first argument of dataChanged is the top left index, here the row to be painted again.
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 2);
    QCOMPARE(model->index(2).data(PictureGridModel::StateRole).toInt(), int(ThumbnailState::Shown));
    QVERIFY(model->index(2).data(Qt::DecorationRole).value<QImage>().width() > 0);

    // Asked for before the rows changed: the row now shows another plant and is not told.
    changed.clear();
    model->setPictureColumn(QStringLiteral("PlantPic"));
    // A real picture is stored so that the read has something to deliver, which could wrongly be
    // announced.
    f.storePicture(2, "PlantPic", Qt::green);
    model->index(2).data(Qt::DecorationRole);
    // The new list has rows 0 and 1 only and leaves record 2 out, so the row noted with the ask no
    // longer stands for it.
    model->showRecords({1, 3});
    // Cleared once more, so that only a signal sent by the late arrival can be counted.
    changed.clear();
    model->thumbnails().waitForDone();
    QCOMPARE(changed.count(), 0);
}

QTEST_MAIN(TstPictureGridModel)
#include "tst_picturegridmodel.moc"
