/*
 * Checks how thumbnails follow the pictures of an atlas table: made when a record is posted, or at
 * the first look when the picture came in some other way, and removed with the picture or the
 * record. The tests change records through Table and then read the file with raw SQL, so they see
 * what was really stored and not just what Table answers. A new Atlas in each test that needs one
 * keeps the tests apart.
 */
#include "enginefixture.h"

#include "engine/engineerror.h"
#include "engine/graphiccodec.h"
#include "engine/table.h"
#include "engine/thumbnails.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta::engine;
using test::rawSql;

namespace {

// The fill matters because a new QImage has undefined pixels. The JPEG bytes are wrapped as a
// graphic, the form in which picture fields are given to the table here.
QByteArray jpegOf(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return wrapGraphic(bytes);
}

// Expects bare JPEG bytes, as thumbnails are stored, without the wrapping of jpegOf. Bytes that
// can't be decoded give a size of 0 x 0, so a comparison with a real size fails.
QSize sizeOf(const QByteArray &jpeg) {
    return QImage::fromData(jpeg, "JPEG").size();
}

// The file is created and filled before the table opens it, and the table then stands on record 1,
// Alder, which the tests edit without moving first. The members are destroyed in reverse order, so
// the table goes before its directory is removed.
struct Atlas {
    Atlas() {
        file = test::createTable(dir.path());
        test::insertPlants(file, {{"Alder", "Alnus"}, {"Birch", "Betula"}});
        table.setDatabaseName(dir.path());
        table.setTableName(QStringLiteral("Floratab"));
        table.open();
    }
    // Counts over all picture fields of the record, so 0 means that no field has a thumbnail left.
    qint64 thumbnailRows(qint64 record) const {
        return rawSql(file, QStringLiteral("SELECT count(*) FROM Thumbnails WHERE record = ?1"),
                      {SqlValue::fromInteger(record)})
            .value(0)
            .integer;
    }
    QTemporaryDir dir;
    QString file;
    Table table;
};

} // namespace

class TstThumbnails : public QObject {
    Q_OBJECT
private slots:
    void thumbnailFitsTheLongestSide_data();
    void thumbnailFitsTheLongestSide();
    void postStoresThumbnailsWithThePicture();
    void madeLazilyForPicturesStoredWithoutOne();
    void deletedAndEmptiedRecordsTakeTheirThumbnails();
    void damagedPictureStillPosts();
};

void TstThumbnails::thumbnailFitsTheLongestSide_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("thumbnail");
    // The longest side becomes 256 and the other keeps the proportion: 3000 * 256 / 4000 = 192. A
    // picture already within 256 is not enlarged, as the last row shows.
    QTest::addRow("landscape photo") << QSize(4000, 3000) << QSize(256, 192);
    QTest::addRow("portrait") << QSize(300, 600) << QSize(128, 256);
    QTest::addRow("small picture keeps its size") << QSize(100, 40) << QSize(100, 40);
}

void TstThumbnails::thumbnailFitsTheLongestSide() {
    QFETCH(QSize, picture);
    QFETCH(QSize, thumbnail);
    QCOMPARE(sizeOf(makeThumbnail(jpegOf(picture))), thumbnail);
    QVERIFY(makeThumbnail(QByteArray()).isEmpty());
}

void TstThumbnails::postStoresThumbnailsWithThePicture() {
    Atlas a;
    const QByteArray photo = jpegOf({1024, 512});
    a.table.edit();
    a.table.fieldByName(QStringLiteral("PlantPic"))->setAsBytes(photo);
    a.table.post();
    const QByteArray stored =
        rawSql(a.file, QStringLiteral("SELECT jpeg FROM Thumbnails WHERE record = 1 AND "
                                      "field = 'PlantPic'"))
            .value(0)
            .bytes;
    QCOMPARE(sizeOf(stored), QSize(256, 128));
    // The field name is matched without regard to case, and the table returns the very bytes that
    // post stored.
    QCOMPARE(a.table.thumbnail(QStringLiteral("plantpic")), stored);
    QCOMPARE(rawSql(a.file, QStringLiteral("PRAGMA user_version")).value(0).integer, 1);

    // A picture emptied takes its thumbnail along; a field never touched gets none.
    a.table.edit();
    a.table.fieldByName(QStringLiteral("PlantPic"))->clear();
    a.table.post();
    QCOMPARE(a.thumbnailRows(1), 0);
    QVERIFY(a.table.thumbnail(QStringLiteral("FlowerPic")).isEmpty());
    // A text field has no thumbnail to ask for: that is an error, unlike an empty picture field,
    // which gives empty bytes.
    QVERIFY_THROWS_EXCEPTION(EngineError, a.table.thumbnail(QStringLiteral("plant")));
}

void TstThumbnails::madeLazilyForPicturesStoredWithoutOne() {
    Atlas a;
    // Stored by an older build: no thumbnail table at all.
    rawSql(a.file, QStringLiteral("UPDATE Floratab SET FlowerPic = ?1 WHERE Lbr = 2"),
           {SqlValue::fromBlob(encodeBitmapGraphic(QImage(600, 300, QImage::Format_RGB32)))});
    const QByteArray made = a.table.thumbnail(2, QStringLiteral("FlowerPic"));
    QCOMPARE(sizeOf(made), QSize(256, 128));
    QCOMPARE(a.thumbnailRows(2), 1); // kept for next time
    // The second look must give the same bytes as the first, which was made from a 600 x 300
    // bitmap graphic and then stored.
    QCOMPARE(a.table.thumbnail(2, QStringLiteral("FlowerPic")), made);
}

void TstThumbnails::deletedAndEmptiedRecordsTakeTheirThumbnails() {
    Atlas a;
    for (int record = 0; record < 2; ++record) {
        a.table.edit();
        a.table.fieldByName(QStringLiteral("PlantPic"))->setAsBytes(jpegOf({64, 64}));
        a.table.post();
        a.table.next();
    }
    // The loop left the table on the last record, so go back to record 1 before deleting. Record 2
    // must keep its thumbnail until the whole table is emptied.
    a.table.first();
    a.table.deleteRecord();
    QCOMPARE(a.thumbnailRows(1), 0);
    QCOMPARE(a.thumbnailRows(2), 1);
    a.table.emptyTable();
    QCOMPARE(a.thumbnailRows(2), 0);
}

void TstThumbnails::damagedPictureStillPosts() {
    Atlas a;
    // Only the first 120 bytes are kept, so the picture can't be decoded. The post must still go
    // through and store these bytes unchanged.
    const QByteArray cut = jpegOf({64, 64}).left(120);
    a.table.edit();
    a.table.fieldByName(QStringLiteral("PlantPic"))->setAsBytes(cut);
    a.table.post();
    QCOMPARE(rawSql(a.file, QStringLiteral("SELECT PlantPic FROM Floratab WHERE Lbr = 1"))
                 .value(0)
                 .bytes,
             cut);
    QCOMPARE(a.thumbnailRows(1), 1); // marked, so it is not tried at every look
    QVERIFY(a.table.thumbnail(QStringLiteral("PlantPic")).isEmpty());
}

QTEST_GUILESS_MAIN(TstThumbnails)
#include "tst_thumbnails.moc"
