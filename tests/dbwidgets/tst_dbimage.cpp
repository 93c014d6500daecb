/*
 * Tests the picture control on the PlantPic field: when it reads and decodes, how a change travels
 * to the record, and how it exchanges pictures with the clipboard. PictureTable supplies two
 * records and a bound control, and the tests tell plain-coloured pictures apart by one pixel.
 * Moving between records does not make a hidden control load anything; painting it or asking for
 * picture() does. Setting, pasting or cutting puts the table into the Edit state, and the file
 * changes at post. The clipboard is shared by all tests, so init() empties it before each one.
 */
#include "tablefixture.h"

#include "dbwidgets/dbimage.h"

#include "engine/field.h"
#include "engine/graphiccodec.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace florasta;
using namespace florasta::dbwidgets;
using engine::SqlValue;
using engine::Table;

namespace {

QImage picture(QColor colour, QSize size = {8, 6}) {
    // Pixels of this format read back as fully opaque, so they can be compared directly with
    // QColor::rgb().
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Two records; the first has a red plant picture, the second none.
struct PictureTable : test::TableFixture {
    PictureTable()
        : TableFixture({{"Alder", "Alnus"}, {"Birch", "Betula"}}) {
        // The base class has already opened the table, so this goes past it and the refresh()
        // below is needed to make the picture visible.
        engine::test::rawSql(file,
                             QStringLiteral("UPDATE Floratab SET PlantPic = ?1 WHERE Lbr = 1"),
                             {SqlValue::fromBlob(engine::encodeBitmapGraphic(picture(Qt::red)))});
        table.refresh();
        image.setFieldName(QStringLiteral("PlantPic"));
        image.setTable(&table);
    }
    QImage stored(int record) const {
        // `record` counts from 1 like Lbr, the vector from 0. The bytes come from the file, so a
        // picture not yet posted does not show here.
        return engine::decodeGraphic(column("PlantPic").value(record - 1).bytes);
    }
    // Belongs to the derived struct and is therefore destroyed before the table in the base that
    // it is bound to.
    DBImage image;
};

QRgb corner(const QImage &image) {
    // 0 stands for no picture. An opaque pixel cannot have this value, since even black is
    // 0xff000000.
    return image.isNull() ? 0 : image.pixel(0, 0);
}

} // namespace

class TestDbImage : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }
    void hiddenImageReadsNoPictureBytes();
    void shownImageReadsItsPicture();
    void setPictureReachesTheFieldAtPost();
    void escapeForgetsAnUnpostedPicture();
    void cancelShowsTheStoredPictureAgain();
    void copyOfAnEmptyImageLeavesTheClipboard();
    void pasteNeedsABitmap();
    void cutMovesThePictureToTheClipboard();
    void cutOfAnEmptyImageStartsNoEdit();
    void keys_data();
    void keys();
    void invalidBitmapIsExplainedNotRaised();
    void stepWhileDecodingShowsTheNewRecord();
    void nothingChangesWhenTheTableIsClosed();
};

void TestDbImage::hiddenImageReadsNoPictureBytes() {
    PictureTable f;
    QVERIFY(!f.image.isVisible());
    f.table.next();
    // Back on the first record, which does have a picture, so an empty field cannot be the reason
    // that nothing is loaded.
    f.table.prior();
    QVERIFY(!f.image.isLoaded());
    QVERIFY(!f.image.isDecoding());
}

void TestDbImage::shownImageReadsItsPicture() {
    PictureTable f;
    f.image.resize(40, 30);
    f.image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.image));
    // The picture is not there as soon as the window is: decoding takes its own time, so the test
    // keeps checking while events run.
    QTRY_VERIFY(f.image.isLoaded());
    QCOMPARE(corner(f.image.picture()), QColor(Qt::red).rgb());
    f.table.next();
    QVERIFY(f.image.picture().isNull());
}

void TestDbImage::setPictureReachesTheFieldAtPost() {
    PictureTable f;
    QSignalSpy changes(&f.image.binding(), &FieldBinding::modified);
    QVERIFY(f.image.setPicture(picture(Qt::blue)));
    QCOMPARE(f.table.state(), Table::State::Edit);
    QCOMPARE(changes.count(), 1);
    // The control already holds the blue picture, but the file keeps the red one until the post.
    QCOMPARE(corner(f.stored(1)), QColor(Qt::red).rgb());
    f.table.post();
    QCOMPARE(corner(f.stored(1)), QColor(Qt::blue).rgb());
    QCOMPARE(corner(f.image.picture()), QColor(Qt::blue).rgb());
}

void TestDbImage::escapeForgetsAnUnpostedPicture() {
    PictureTable f;
    f.image.setPicture(picture(Qt::blue));
    // Escape has to bring back the stored picture without ending up in the file: the post that
    // follows must leave red in place.
    QTest::keyClick(&f.image, Qt::Key_Escape);
    QCOMPARE(corner(f.image.picture()), QColor(Qt::red).rgb());
    f.table.post();
    QCOMPARE(corner(f.stored(1)), QColor(Qt::red).rgb());
}

void TestDbImage::cancelShowsTheStoredPictureAgain() {
    PictureTable f;
    // A null image removes the picture in the pending edit, and cancel() has to undo that as well.
    f.image.setPicture(QImage());
    QVERIFY(f.image.picture().isNull());
    f.table.cancel();
    QCOMPARE(corner(f.image.picture()), QColor(Qt::red).rgb());
}

void TestDbImage::copyOfAnEmptyImageLeavesTheClipboard() {
    PictureTable f;
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    f.table.next();
    // The second record has no picture. Copying must then fail and keep the text, not replace it
    // with nothing.
    QVERIFY(!f.image.copyToClipboard());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    f.table.first();
    QVERIFY(f.image.copyToClipboard());
    QCOMPARE(corner(QGuiApplication::clipboard()->image()), QColor(Qt::red).rgb());
    // Copying reads the picture only, so it must not start an edit.
    QCOMPARE(f.table.state(), Table::State::Browse);
}

void TestDbImage::pasteNeedsABitmap() {
    PictureTable f;
    // The clipboard is not empty but holds text, which must be refused before the table goes into
    // the Edit state.
    QGuiApplication::clipboard()->setText(QStringLiteral("no picture"));
    QVERIFY(!f.image.pasteFromClipboard());
    QCOMPARE(f.table.state(), Table::State::Browse);
    QGuiApplication::clipboard()->setImage(picture(Qt::green));
    QVERIFY(f.image.pasteFromClipboard());
    QCOMPARE(f.table.state(), Table::State::Edit);
    f.table.next(); // leaving the record posts it
    QCOMPARE(corner(f.stored(1)), QColor(Qt::green).rgb());
}

void TestDbImage::cutMovesThePictureToTheClipboard() {
    PictureTable f;
    QVERIFY(f.image.cutToClipboard());
    QCOMPARE(corner(QGuiApplication::clipboard()->image()), QColor(Qt::red).rgb());
    QVERIFY(f.image.picture().isNull());
    f.table.post();
    // Cutting stores null, not a blob of zero length.
    QVERIFY(f.column("PlantPic").value(0).isNull());
}

void TestDbImage::cutOfAnEmptyImageStartsNoEdit() {
    PictureTable f;
    f.table.next();
    // With nothing to cut, the record must not be marked as being edited.
    QVERIFY(!f.image.cutToClipboard());
    QCOMPARE(f.table.state(), Table::State::Browse);
}

void TestDbImage::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Selects the branch of checks in keys(), where anything but copy and paste is treated as cut.
    QTest::addColumn<QString>("effect"); // copy, paste or cut
    QTest::addRow("Ctrl+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "copy";
    QTest::addRow("Ctrl+Insert") << int(Qt::Key_Insert)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << "copy";
    QTest::addRow("Ctrl+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "paste";
    QTest::addRow("Shift+Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << "paste";
    QTest::addRow("Ctrl+X") << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "cut";
    QTest::addRow("Shift+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << "cut";
}

void TestDbImage::keys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, effect);
    PictureTable f;
    // Green differs from the red picture and from no picture. A clipboard that stays green was not
    // written, and a control that turns green has pasted.
    QGuiApplication::clipboard()->setImage(picture(Qt::green));
    QTest::keyClick(&f.image, Qt::Key(key), modifiers);
    const QRgb clipboard = corner(QGuiApplication::clipboard()->image());
    const QRgb shown = corner(f.image.picture());
    if (effect == QLatin1String("copy")) {
        QCOMPARE(clipboard, QColor(Qt::red).rgb());
        QCOMPARE(shown, QColor(Qt::red).rgb());
        QCOMPARE(f.table.state(), Table::State::Browse);
    } else if (effect == QLatin1String("paste")) {
        QCOMPARE(shown, QColor(Qt::green).rgb());
        QCOMPARE(f.table.state(), Table::State::Edit);
    } else {
        QCOMPARE(clipboard, QColor(Qt::red).rgb());
        // corner() gives 0 when no picture is left.
        QCOMPARE(shown, QRgb(0));
        QCOMPARE(f.table.state(), Table::State::Edit);
    }
}

void TestDbImage::invalidBitmapIsExplainedNotRaised() {
    PictureTable f;
    engine::test::rawSql(f.file, QStringLiteral("UPDATE Floratab SET PlantPic = ?1 WHERE Lbr = 2"),
                         {SqlValue::fromBlob("not a bitmap")});
    f.table.next();
    // The control is hidden, so it is this call that makes it try to decode. loadError() has to be
    // asked after it.
    QVERIFY(f.image.picture().isNull());
    QVERIFY(f.image.loadError().contains(QLatin1String("not valid")));
    f.image.resize(40, 30);
    f.image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.image));
    // A record with a valid picture must clear the message left by the one before.
    f.table.first();
    QVERIFY(f.image.loadError().isEmpty());
}

void TestDbImage::nothingChangesWhenTheTableIsClosed() {
    PictureTable f;
    f.table.close();
    // A usable picture is on the clipboard, so the closed table is the one reason left for the
    // paste to fail.
    QGuiApplication::clipboard()->setImage(picture(Qt::green));
    QVERIFY(!f.image.pasteFromClipboard());
    QVERIFY(!f.image.setPicture(picture(Qt::blue)));
    QVERIFY(f.image.picture().isNull());
}

void TestDbImage::stepWhileDecodingShowsTheNewRecord() {
    PictureTable f;
    // The first record's picture takes far longer to decode than the second's.
    const QImage big = picture(Qt::red, {2400, 1800});
    engine::test::rawSql(f.file, QStringLiteral("UPDATE Floratab SET PlantPic = ?1 WHERE Lbr = 1"),
                         {SqlValue::fromBlob(engine::encodeGraphic(big))});
    engine::test::rawSql(f.file, QStringLiteral("UPDATE Floratab SET PlantPic = ?1 WHERE Lbr = 2"),
                         {SqlValue::fromBlob(engine::encodeGraphic(picture(Qt::blue)))});
    f.table.refresh();
    f.image.resize(60, 40);
    QList<QRgb> arrived;
    // Notes the middle pixel of what is on screen at each signal, so a late result for the first
    // record would leave an extra or a red entry.
    connect(&f.image, &PictureView::pictureReady, this, [&] {
        const QImage shown = f.image.viewport()->grab().toImage();
        arrived << shown.pixel(shown.rect().center());
    });
    // grab() paints, which starts the decode, and runs no events, so nothing can arrive before
    // the step.
    f.image.grab();
    QVERIFY(f.image.isDecoding());
    f.table.next();
    // Paints the second record while the first picture may still be decoding, which asks for the
    // blue one.
    f.image.grab();
    QTRY_VERIFY(!f.image.isDecoding());
    // Leaves time for a late signal from the abandoned decode, which the comparison below would
    // then catch.
    QTest::qWait(20);
    QCOMPARE(arrived, QList<QRgb>{QColor(Qt::blue).rgb()});
}

QTEST_MAIN(TestDbImage)
#include "tst_dbimage.moc"
