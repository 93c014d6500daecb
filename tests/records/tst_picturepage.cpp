/*
 * Drives a picture page the way a user does, by buttons, keys, drops and the clipboard, and checks
 * the database behind it. A Fixture sets up a database with one pictured and one empty record,
 * opens a table on it and attaches the page. Changes made on the page first put the table into its
 * edit state and reach the file only with post(), so tests compare the picture on the page, the
 * table state and the stored bytes separately. The clipboard and the language in force are shared
 * by the whole process and have to be reset between tests.
 */
#include "records/picturefiles.h"
#include "records/picturepage.h"

#include "../engine/enginefixture.h"

#include "dbwidgets/dbimage.h"
#include "dbwidgets/dbtext.h"
#include "engine/field.h"
#include "engine/graphiccodec.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "lang/languagetable.h"
#include "platform/error.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace florasta;
using namespace florasta::records;
using engine::SqlValue;
using engine::Table;
using platform::ScriptedDialogs;

// Test data columns hold their values in a QVariant, which needs the type declared. The macro has
// to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(florasta::records::PictureKind)

namespace {

const char *const ddl =
    "CREATE TABLE \"%1\" (Lbr INTEGER PRIMARY KEY AUTOINCREMENT, plant VARCHAR(30), "
    "PlantPic BLOB, FlowerPic BLOB, PollenPic BLOB, Pollendraw BLOB);";
// Indexed by the kind's number less one, so the order must follow the values of PictureKind.
const char *const pictureColumns[] = {"PlantPic", "FlowerPic", "PollenPic", "Pollendraw"};

// Always RGB32, because QImage equality compares the pixel format as well as the pixels.
QImage picture(QColor colour, QSize size = {7, 5}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two records; the first has a red picture in each picture column, stored the old way (header and
// bitmap), the second none. One page of
// the kind under test over it, and picture files in a folder of their own.
struct Fixture {
    explicit Fixture(PictureKind kind)
        : page(kind) {
        file = engine::test::createTable(dir.path(), QStringLiteral("Floratab"),
                                         QString::fromLatin1(ddl));
        // One encoded picture is bound once and used for all four columns through ?1, so they
        // start out with identical bytes. Tests can thus take any column as the reference.
        const QByteArray red = engine::encodeBitmapGraphic(picture(Qt::red));
        engine::test::rawSql(file,
                             QStringLiteral("INSERT INTO Floratab (plant, PlantPic, FlowerPic, "
                                            "PollenPic, Pollendraw) VALUES ('Alder',?1,?1,?1,?1)"),
                             {SqlValue::fromBlob(red)});
        engine::test::rawSql(file, QStringLiteral("INSERT INTO Floratab (plant) VALUES ('Birch')"));
        table.setDatabaseName(dir.path());
        table.setTableName(QStringLiteral("Floratab"));
        // The table is opened on its first record, Alder, so the page shows the red picture as
        // soon as the table is attached.
        table.open();
        page.setTable(&table);
        // QImage::save() does not create folders, so this one must exist before writePicture() is
        // used.
        QDir(dir.path()).mkdir(QStringLiteral("pictures"));
    }
    // Column `name` of record 1 as stored.
    QByteArray stored(const char *name) const {
        // Asks the database file directly, past the open table, so an edit that is still pending
        // does not show here. Record 1 is Alder, the first row inserted.
        return engine::test::rawSql(
                   file, QStringLiteral("SELECT %1 FROM Floratab WHERE Lbr = 1").arg(name))
            .value(0)
            .bytes;
    }
    // The kinds count from 1 and the array from 0: PictureKind::Plant, with the value 1, leads to
    // index 0, "PlantPic".
    QByteArray storedOwn() const { return stored(pictureColumns[int(page.kind()) - 1]); }
    QString pictureFile(const QString &name) const {
        return dir.filePath(QStringLiteral("pictures/") + name);
    }
    QString writePicture(const QString &name, const QImage &image) const {
        const QString path = pictureFile(name);
        image.save(path);
        return path;
    }
    // From here on SQLite aborts each update of the table with the text "disk full", which lets a
    // test make post() fail at a chosen moment. Reading still works.
    void refuseUpdates() const {
        engine::test::rawSql(file, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Floratab "
                                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }

    // Members are destroyed from the last to the first: the page goes before the table it points
    // to, and the folder is removed last, after the table that has its database there. Keep this
    // order.
    QTemporaryDir dir;
    QString file;
    Table table;
    PicturePage page;
};

// Returns the message of a thrown Error, or an empty string when the call returns normally. Other
// exceptions pass through and fail the test.
QString errorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const Error &error) {
        return error.message();
    }
    return QString();
}

// Serves as the body of several _data slots, so that their tests run once on each of the four
// pages.
void addKinds() {
    QTest::addColumn<PictureKind>("kind");
    QTest::addRow("plant") << PictureKind::Plant;
    QTest::addRow("flower") << PictureKind::Flower;
    QTest::addRow("pollen") << PictureKind::Pollen;
    QTest::addRow("drawing") << PictureKind::Drawing;
}

} // namespace

class tst_PicturePage : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Without it, a picture or
    // text left on the clipboard by one test could be pasted or compared in the next.
    void init() { QGuiApplication::clipboard()->clear(); }
    void controlsByKind_data();
    void controlsByKind();
    void stretchSwapsTheButtons();
    void loadStoresOnlyItsOwnField_data() { addKinds(); }
    void loadStoresOnlyItsOwnField();
    void loadPostsOtherPendingChanges();
    void loadDialogStartsInThePictureDirectory_data();
    void loadDialogStartsInThePictureDirectory();
    void failedReadLeavesTheRecord_data();
    void failedReadLeavesTheRecord();
    void failedPostKeepsTheLoadedPicture();
    void oversizeAndDamagedFilesAreRefused_data();
    void oversizeAndDamagedFilesAreRefused();
    void undoTakesBackEachChangeUntilThePost();
    void droppedFileLoads();
    void droppedNonPictureIsReported();
    void saveWritesTheShownPicture();
    void saveWithoutPictureWritesNothing();
    void saveKeepsTheStoredBytesWhenTheFormatMatches();
    void pasteOfTextEditsFirstExceptOnTheDrawingPage_data() { addKinds(); }
    void pasteOfTextEditsFirstExceptOnTheDrawingPage();
    void pasteAndCutReachTheFieldAtPost();
    void pastedAndLoadedPicturesAreStoredAlike();
    void copyOfAnEmptyImageLeavesTheClipboard();
};

void tst_PicturePage::controlsByKind_data() {
    QTest::addColumn<PictureKind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<int>>("buttons"); // on, off, copy, paste, cut, load, save
    QTest::addRow("plant") << PictureKind::Plant << "PlantPic"
                           << QList<int>{20, 21, 1, 2, 3, 17, 31};
    QTest::addRow("flower") << PictureKind::Flower << "FlowerPic"
                            << QList<int>{22, 23, 4, 5, 6, 16, 30};
    QTest::addRow("pollen") << PictureKind::Pollen << "PollenPic"
                            << QList<int>{24, 25, 7, 8, 9, 15, 29};
    QTest::addRow("drawing") << PictureKind::Drawing << "Pollendraw"
                             << QList<int>{26, 27, 11, 12, 13, 14, 28};
}

void tst_PicturePage::controlsByKind() {
    QFETCH(PictureKind, kind);
    QFETCH(QString, field);
    QFETCH(QList<int>, buttons);
    // No table is attached: the field name, the object names and the geometry have to be right
    // from construction.
    PicturePage page(kind);
    QCOMPARE(page.image()->objectName(), QStringLiteral("DBImage%1").arg(int(kind)));
    QCOMPARE(page.image()->fieldName(), field);
    const QList<QToolButton *> shown = {
        page.stretchOnButton(), page.stretchOffButton(), page.copyButton(), page.pasteButton(),
        page.cutButton(),       page.loadButton(),       page.saveButton()};
    // The first two positions are equal because the two stretch buttons share one place and only
    // one of them is shown at a time.
    const QList<int> xs = {288, 288, 424, 448, 472, 512, 536};
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown[i]->objectName(), QStringLiteral("SpeedButton%1").arg(buttons[i]));
        QCOMPARE(shown[i]->geometry(), QRect(xs[i], 8, 25, 25));
        QVERIFY(!shown[i]->accessibleName().isEmpty());
        // Finding the button by name from the page shows that it is a descendant of the page and
        // that no other button there answers to the name first.
        QCOMPARE(page.findChild<QToolButton *>(shown[i]->objectName()), shown[i]);
    }
}

void tst_PicturePage::stretchSwapsTheButtons() {
    Fixture f(PictureKind::Flower);
    // isVisible() is false for a child as long as its window is hidden, so the page must be shown
    // before the buttons can be told apart.
    f.page.show();
    QVERIFY(!f.page.isStretched());
    QVERIFY(f.page.stretchOnButton()->isVisible());
    QVERIFY(!f.page.stretchOffButton()->isVisible());
    f.page.setStretched(true);
    QVERIFY(f.page.image()->stretch());
    QVERIFY(!f.page.stretchOnButton()->isVisible());
    QVERIFY(f.page.stretchOffButton()->isVisible());
    f.page.setStretched(false);
    QVERIFY(!f.page.image()->stretch());
    QVERIFY(f.page.stretchOnButton()->isVisible());
    // The image's own keys fit the picture and zoom it out of the fit; the buttons follow.
    QTest::keyClick(f.page.image(), Qt::Key_0, Qt::ControlModifier);
    QVERIFY(f.page.isStretched());
    QVERIFY(f.page.stretchOffButton()->isVisible());
    // Runs the event loop until the picture size is known, since it need not be valid straight
    // after the key press. The zoom key is sent only then.
    QTRY_VERIFY(f.page.image()->pictureSize().isValid());
    QTest::keyClick(f.page.image(), Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(!f.page.isStretched());
    QVERIFY(f.page.stretchOnButton()->isVisible());
    QVERIFY(!f.page.stretchOffButton()->isVisible());
}

void tst_PicturePage::loadStoresOnlyItsOwnField() {
    QFETCH(PictureKind, kind);
    Fixture f(kind);
    const QByteArray red = f.stored("PlantPic");
    const QImage blue = picture(Qt::blue, {640, 480});
    const QString path = f.writePicture(QStringLiteral("blue.png"), blue);
    f.page.loadFile(path);
    // Loading starts the edit but leaves the post to the caller; the next check finds the old
    // bytes still in the file.
    QCOMPARE(f.table.state(), Table::State::Edit);
    QCOMPARE(f.storedOwn(), red); // not yet posted
    f.table.post();

    // The file's own bytes behind the header, nothing decoded and encoded again.
    QCOMPARE(f.storedOwn(), engine::wrapGraphic(fileBytes(path)));
    QCOMPARE(engine::decodeGraphic(f.storedOwn()), blue);
    // The three columns of the other pages must keep the red bytes exactly.
    for (const char *column : pictureColumns)
        if (QLatin1String(column) != f.page.fieldName())
            QCOMPARE(f.stored(column), red);
    QCOMPARE(f.page.image()->picture(), blue);
}

void tst_PicturePage::loadPostsOtherPendingChanges() {
    Fixture f(PictureKind::Pollen);
    // The plant name is changed before the load and not yet posted. The load must join this edit
    // without dropping the change, so that one post() writes both.
    f.table.edit();
    f.table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Aspen"));
    f.page.loadFile(f.writePicture(QStringLiteral("green.jpg"), picture(Qt::green)));
    f.table.post();
    QCOMPARE(engine::test::rawSql(f.file, QStringLiteral("SELECT plant FROM Floratab WHERE Lbr=1"))
                 .value(0),
             engine::test::text("Aspen"));
    // JPEG changes colours slightly, so the size stands in for the picture here.
    QCOMPARE(engine::decodeGraphic(f.storedOwn()).size(), QSize(7, 5));
}

void tst_PicturePage::loadDialogStartsInThePictureDirectory_data() {
    QTest::addColumn<QString>("picturePath");
    QTest::addColumn<QString>("directory");
    QTest::addRow("trailing separator") << "/srv/pictures/"
                                        << "/srv/pictures";
    QTest::addRow("none") << "/srv/pictures"
                          << "/srv/pictures";
}

void tst_PicturePage::loadDialogStartsInThePictureDirectory() {
    QFETCH(QString, picturePath);
    QFETCH(QString, directory);
    Fixture f(PictureKind::Plant);
    const QByteArray before = f.storedOwn();
    ScriptedDialogs dialogs;
    f.page.setPicturePath(picturePath);
    // No file name has been queued, so the dialog ends without a choice. The request is still
    // recorded, and the table must not have gone into the edit state.
    f.page.load(); // cancelled
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("openFile"));
    QCOMPARE(dialogs.shown[0].request.title, QStringLiteral("Open Picture"));
    QCOMPARE(dialogs.shown[0].request.directory, directory);
    QCOMPARE(f.table.state(), Table::State::Browse);
    QCOMPARE(f.storedOwn(), before);

    // The queued name is the answer to the next file dialog.
    dialogs.files.enqueue(f.writePicture(QStringLiteral("b.bmp"), picture(Qt::blue)));
    f.page.load();
    f.table.post();
    // A bitmap file is stored as PNG.
    QCOMPARE(int(engine::graphicFormat(f.storedOwn())), int(engine::GraphicFormat::Png));
    QCOMPARE(engine::decodeGraphic(f.storedOwn()), picture(Qt::blue));
}

void tst_PicturePage::failedReadLeavesTheRecord_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no such file
    QTest::addColumn<bool>("editing");     // the record was being edited before the load
    QTest::addRow("missing file") << "gone.bmp" << QByteArray() << false;
    QTest::addRow("not a picture") << "notes.png" << QByteArray("some words") << false;
    QTest::addRow("metafile") << "drawing.wmf" << QByteArray("\xD7\xCD\xC6\x9A....") << false;
    // A failed load must leave an edit that was already open as it is, neither ending nor
    // cancelling it.
    QTest::addRow("not a picture, while editing") << "notes.png" << QByteArray("x") << true;
}

void tst_PicturePage::failedReadLeavesTheRecord() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, editing);
    Fixture f(PictureKind::Plant);
    const QByteArray before = f.storedOwn();
    const QString path = f.pictureFile(name);
    if (!bytes.isNull()) {
        // The file object lives only in this block, so its bytes are flushed and the file closed
        // before the page reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    if (editing)
        f.table.edit();

    const QString message = errorOf([&] { f.page.loadFile(path); });
    QVERIFY2(message.contains(path), qPrintable(message));
    // The state is the same as before the attempt: Browse stays Browse and Edit stays Edit.
    QCOMPARE(f.table.state(), editing ? Table::State::Edit : Table::State::Browse);
    QCOMPARE(f.page.image()->picture(), picture(Qt::red));
    // Posting the open edit shows that nothing of the refused file was left in the field.
    if (editing)
        f.table.post();
    QCOMPARE(f.storedOwn(), before);
}

void tst_PicturePage::failedPostKeepsTheLoadedPicture() {
    Fixture f(PictureKind::Drawing);
    const QByteArray before = f.storedOwn();
    f.page.loadFile(f.writePicture(QStringLiteral("blue.png"), picture(Qt::blue)));
    // Comes after the load, so that the failure strikes at the post and the new picture is already
    // on the page.
    f.refuseUpdates();
    const QString message = errorOf([&] { f.table.post(); });
    QVERIFY2(message.contains(QLatin1String("disk full")), qPrintable(message));
    // The table stays in the edit state with the blue picture, so nothing the user loaded is lost
    // and the post can be tried again, while the file still holds the old bytes.
    QCOMPARE(f.table.state(), Table::State::Edit);
    QCOMPARE(f.page.image()->picture(), picture(Qt::blue));
    QCOMPARE(f.storedOwn(), before);
}

void tst_PicturePage::oversizeAndDamagedFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // IHDR of 100,000 x 100,000 pixels, 8-bit truecolour, then an empty IDAT and IEND.
    const QByteArray bomb =
        QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000186a0000186a0080200000027309c9f"
                            "0000000049444154"
                            "35af061e0000000049454e44ae426082");
    // The declared size comes to 10,000 megapixels, a hundred times the limit, in a file of well
    // under a hundred bytes. The refusal has to rest on the header, not on the size of the file.
    QTest::addRow("PNG declaring 100,000 x 100,000") << bomb << "larger than the 100 megapixels";
    QByteArray jpeg;
    {
        // The inner block ends the buffer's life before the array it writes to is read.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture(Qt::blue, {64, 64}).save(&buffer, "JPEG");
    }
    // The first half still begins like a JPEG, so the kind is recognised and the message can name
    // it, but the image data breaks off.
    QTest::addRow("truncated JPEG") << jpeg.left(jpeg.size() / 2) << "JPEG picture is damaged";
}

void tst_PicturePage::oversizeAndDamagedFilesAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    Fixture f(PictureKind::Pollen);
    const QByteArray before = f.storedOwn();
    // The extension names no picture format, so what the file is has to be found from its content.
    const QString path = f.pictureFile(QStringLiteral("refused.img"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The object stays alive to the end of the test, so it is closed by hand to get the bytes onto
    // the disk before the load.
    file.close();
    const QString message = errorOf([&] { f.page.loadFile(path); });
    QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
    QCOMPARE(f.table.state(), Table::State::Browse);
    QCOMPARE(f.storedOwn(), before);
}

void tst_PicturePage::undoTakesBackEachChangeUntilThePost() {
    Fixture f(PictureKind::Plant);
    const QByteArray red = f.storedOwn();
    f.page.cut();
    // Has to follow the cut, which puts the red picture on the clipboard and would overwrite the
    // yellow one.
    QGuiApplication::clipboard()->setImage(picture(Qt::yellow));
    f.page.paste();
    f.page.loadFile(f.writePicture(QStringLiteral("blue.png"), picture(Qt::blue)));
    QCOMPARE(f.page.image()->picture(), picture(Qt::blue));

    // The key goes to the image and not to the page, since it is the image that handles it. The
    // three steps back run from blue over yellow and the empty picture of the cut to red.
    const auto ctrlZ = [&] { QTest::keyClick(f.page.image(), Qt::Key_Z, Qt::ControlModifier); };
    ctrlZ();
    QCOMPARE(f.page.image()->picture(), picture(Qt::yellow));
    ctrlZ();
    QVERIFY(f.page.image()->picture().isNull());
    ctrlZ();
    QCOMPARE(f.page.image()->picture(), picture(Qt::red));
    QVERIFY(!f.page.image()->canUndo());
    // The table is still in the edit state after the last undo, so this post really passes through
    // the field.
    f.table.post();
    QCOMPARE(f.storedOwn(), red); // the old bitmap, never rewritten

    // After a post there is nothing left to take back.
    f.page.loadFile(f.writePicture(QStringLiteral("green.png"), picture(Qt::green)));
    f.table.post();
    // With nothing to undo, the key must also not start a new edit, which is why the state is
    // checked too.
    ctrlZ();
    QCOMPARE(f.page.image()->picture(), picture(Qt::green));
    QCOMPARE(f.table.state(), Table::State::Browse);

    // Esc forgets every change at once.
    f.page.cut();
    QGuiApplication::clipboard()->setImage(picture(Qt::yellow));
    f.page.paste();
    QTest::keyClick(f.page.image(), Qt::Key_Escape);
    // Green is the picture last posted. Going back to red would mean that Esc had reached past the
    // post.
    QCOMPARE(f.page.image()->picture(), picture(Qt::green));
}

void tst_PicturePage::droppedFileLoads() {
    Fixture f(PictureKind::Flower);
    const QString path = f.writePicture(QStringLiteral("drop.png"), picture(Qt::blue));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The events are made by hand and sent straight to the page, so no real drag is needed. The
    // point lies below the row of buttons, which ends at about y = 33.
    QDragEnterEvent enter(QPoint(10, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.page, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.page, &drop);
    QCOMPARE(f.page.image()->picture(), picture(Qt::blue));
    // With yellow on the clipboard, the red picture after Ctrl+Z can only come from the undo and
    // not from a paste.
    QGuiApplication::clipboard()->setImage(picture(Qt::yellow));
    QTest::keyClick(f.page.image(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.page.image()->picture(), picture(Qt::red)); // a drop is taken back too

    // Two files at once are not taken.
    data.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)});
    QDragEnterEvent two(QPoint(10, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared beforehand, so that the flag afterwards tells what the page did and not how the
    // event was created.
    two.setAccepted(false);
    QApplication::sendEvent(&f.page, &two);
    QVERIFY(!two.isAccepted());
}

void tst_PicturePage::droppedNonPictureIsReported() {
    Fixture f(PictureKind::Plant);
    const QByteArray before = f.storedOwn();
    // Has to exist before the drop. Unlike loadFile(), which throws to its caller, a drop reports
    // the failure in a message box, and that is recorded here.
    ScriptedDialogs dialogs;
    const QString path = f.pictureFile(QStringLiteral("letter.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Dear bees");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.page, &enter);
    QDropEvent drop(QPointF(10, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.page, &drop);
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY2(dialogs.messages()[0].contains(path), qPrintable(dialogs.messages()[0]));
    QCOMPARE(f.storedOwn(), before);
    QCOMPARE(f.table.state(), Table::State::Browse);
}

void tst_PicturePage::saveWritesTheShownPicture() {
    Fixture f(PictureKind::Pollen);
    ScriptedDialogs dialogs;
    // The chosen name has no extension, so the picture must end up in "grain.bmp".
    dialogs.files.enqueue(f.pictureFile(QStringLiteral("grain")));
    f.page.save();
    QCOMPARE(dialogs.shown.value(0).kind, QStringLiteral("saveFile"));
    QCOMPARE(dialogs.shown.value(0).request.defaultSuffix, QStringLiteral("bmp"));
    const QString written = f.pictureFile(QStringLiteral("grain.bmp"));
    QCOMPARE(QImage(written).convertToFormat(QImage::Format_RGB32), picture(Qt::red));

    QCOMPARE(f.page.saveFile(f.pictureFile(QStringLiteral("grain.png"))),
             f.pictureFile(QStringLiteral("grain.png")));
    QCOMPARE(QImageReader(f.pictureFile(QStringLiteral("grain.png"))).format(), QByteArray("png"));
    const QString refused =
        errorOf([&] { f.page.saveFile(f.pictureFile(QStringLiteral("grain.emf"))); });
    QVERIFY2(refused.contains(QLatin1String("metafiles cannot be written")), qPrintable(refused));
    // A refused format must not leave an empty file behind.
    QVERIFY(!QFile::exists(f.pictureFile(QStringLiteral("grain.emf"))));
}

void tst_PicturePage::saveWithoutPictureWritesNothing() {
    Fixture f(PictureKind::Plant);
    f.table.next(); // Birch has no pictures
    const QString path = f.pictureFile(QStringLiteral("none.bmp"));
    const QString message = errorOf([&] { f.page.saveFile(path); });
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY(!QFile::exists(path));

    // The message is in the language in force.
    florasta::lang::putInForce(
        florasta::lang::LanguageTable({QStringLiteral("Dansk"), QStringLiteral("x")}));
    QVERIFY(errorOf([&] { f.page.saveFile(path); }).startsWith(u"This page holds no picture"));
    // Every row is filled with "#" and only the one under test has real wording, so taking the
    // text from a wrong row would show. %1 is replaced by the path.
    QStringList danish(florasta::lang::LanguageTable::ShippedRowCount, QStringLiteral("#"));
    danish[int(florasta::lang::Added::PictureNothingToSave)] = QStringLiteral("Intet billede: %1");
    florasta::lang::putInForce(florasta::lang::LanguageTable(danish));
    QCOMPARE(errorOf([&] { f.page.saveFile(path); }), QStringLiteral("Intet billede: ") + path);
    // The language holds for the whole process, so the built-in one is put back for the tests that
    // follow.
    florasta::lang::putInForce(florasta::lang::LanguageTable::builtin());
}

void tst_PicturePage::pasteOfTextEditsFirstExceptOnTheDrawingPage() {
    QFETCH(PictureKind, kind);
    Fixture f(kind);
    QGuiApplication::clipboard()->setText(QStringLiteral("not a picture"));
    f.page.paste();
    // Text on the clipboard changes no picture, yet on three of the pages the paste has already
    // put the table into the edit state. The drawing page stays in Browse.
    QCOMPARE(f.table.state(),
             kind == PictureKind::Drawing ? Table::State::Browse : Table::State::Edit);
    QCOMPARE(f.page.image()->picture(), picture(Qt::red));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("not a picture"));
}

void tst_PicturePage::pasteAndCutReachTheFieldAtPost() {
    Fixture f(PictureKind::Drawing);
    f.page.cut();
    QCOMPARE(f.table.state(), Table::State::Edit);
    QVERIFY(f.page.image()->picture().isNull());
    QCOMPARE(QGuiApplication::clipboard()->image(), picture(Qt::red));
    f.table.post();
    // After the cut, the post empties the column; isEmpty() accepts NULL as well as a blob of
    // length zero.
    QVERIFY(f.storedOwn().isEmpty());

    QGuiApplication::clipboard()->setImage(picture(Qt::yellow));
    f.page.paste();
    QCOMPARE(f.page.image()->picture(), picture(Qt::yellow));
    QVERIFY(f.storedOwn().isEmpty()); // not posted by the button
    f.table.post();
    QCOMPARE(engine::decodeGraphic(f.storedOwn()), picture(Qt::yellow));
}

void tst_PicturePage::pastedAndLoadedPicturesAreStoredAlike() {
    // A drawing on a clear ground: a half-covered stroke and an opaque one.
    QImage drawing(6, 4, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the rows without a stroke have to be cleared
    // explicitly.
    drawing.fill(Qt::transparent);
    for (int x = 0; x < drawing.width(); ++x) {
        // Alpha 128 of 255 is about half. The exact comparison later also notices a detour through
        // premultiplied colours: 200 would be kept as 100 and come back as 199.
        drawing.setPixel(x, 1, qRgba(200, 40, 0, 128));
        drawing.setPixel(x, 2, qRgba(0, 90, 30, 255));
    }
    Fixture f(PictureKind::Drawing);
    QGuiApplication::clipboard()->setImage(drawing);
    f.page.paste();
    f.table.post();
    const QByteArray pasted = f.storedOwn();
    QCOMPARE(int(engine::graphicFormat(pasted)), int(engine::GraphicFormat::Png));
    const QImage fromPaste = engine::decodeGraphic(pasted).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(fromPaste, drawing); // transparency kept

    f.page.loadFile(f.writePicture(QStringLiteral("drawing.png"), drawing));
    f.table.post();
    // Only the decoded pixels are compared. The loaded file was encoded by QImage::save() and the
    // pasted picture by the program, so their bytes may differ.
    QCOMPARE(engine::decodeGraphic(f.storedOwn()).convertToFormat(QImage::Format_ARGB32),
             fromPaste);
}

void tst_PicturePage::saveKeepsTheStoredBytesWhenTheFormatMatches() {
    Fixture f(PictureKind::Flower);
    const QString photo = f.writePicture(QStringLiteral("photo.jpg"), picture(Qt::blue, {32, 16}));
    f.page.loadFile(photo);
    f.table.post();
    // The extension differs from the photo's in spelling and case but means the same format. The
    // stored bytes can therefore be written out as they are, without the loss of a second JPEG
    // encoding.
    const QString same = f.pictureFile(QStringLiteral("copy.JPEG"));
    QCOMPARE(f.page.saveFile(same), same);
    QCOMPARE(fileBytes(same), fileBytes(photo));
    const QString other = f.pictureFile(QStringLiteral("copy.png"));
    // A different format has to be encoded anew, so the test looks at the format and the size, not
    // at the bytes.
    f.page.saveFile(other);
    QCOMPARE(QImageReader(other).format(), QByteArray("png"));
    QCOMPARE(QImage(other).size(), QSize(32, 16));
    // The clipboard takes the picture whatever its stored form.
    f.page.copy();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(32, 16));
}

void tst_PicturePage::copyOfAnEmptyImageLeavesTheClipboard() {
    Fixture f(PictureKind::Plant);
    // The first copy shows that the button works on this page, so the unchanged clipboard after
    // the second one is due to the empty picture.
    f.page.copy();
    QCOMPARE(QGuiApplication::clipboard()->image(), picture(Qt::red));
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // Moves to Birch, whose picture columns are empty.
    f.table.next();
    f.page.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

QTEST_MAIN(tst_PicturePage)
#include "tst_picturepage.moc"
