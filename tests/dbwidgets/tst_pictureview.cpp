/*
 * Checks PictureView by what it paints: pictures with known shapes and colours are handed over as
 * stored bytes, and the grabbed viewport is searched for them. ShownView sets up a view of a given
 * page size; its showDecoded() comes before any check that needs the finished picture, because
 * decoding starts at a paint and ends through the event loop. The tests then press keys, turn the
 * wheel, move the scroll bars or store damaged bytes, and compare colours, positions and the
 * accessible description.
 */
#include "picturefixture.h"

#include "dbwidgets/pictureview.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace florasta;
using namespace florasta::dbwidgets;
using namespace florasta::dbwidgets::test;

namespace {

// A view whose viewport is `area`, shown.
struct ShownView {
    explicit ShownView(QSize area, bool fitted) {
        view.setFitted(fitted);
        // The frame takes its width on both sides, so twice that is added to keep the viewport at
        // `area`. Scroll bars that appear later still make it smaller.
        view.resize(area + QSize(2, 2) * view.frameWidth());
        view.show();
    }
    // The viewport as painted, in device pixels.
    QImage painted() { return view.viewport()->grab().toImage(); }
    // Shows `stored` and waits for its decode.
    bool showDecoded(const QByteArray &stored) {
        // The spy is connected before the value is handed over, so no signal can slip by.
        QSignalSpy ready(&view, &PictureView::pictureReady);
        view.showStored(stored);
        painted(); // the decode starts at a paint
        // wait() reacts to a new signal and not to one already counted, so the count is looked at
        // first.
        return ready.count() > 0 || ready.wait(5000);
    }
    PictureView view;
};

} // namespace

class TestPictureView : public QObject {
    Q_OBJECT

private slots:
    void roundGrainStaysRound_data();
    void roundGrainStaysRound();
    void zoomKeys_data();
    void zoomKeys();
    void ownSizeScrolls();
    void wheelZoomsAroundThePointer();
    void previewStandsInUntilThePictureArrives();
    void damagedValueShowsThePlaceholder_data();
    void damagedValueShowsThePlaceholder();
};

void TestPictureView::roundGrainStaysRound_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("diameter");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<int>("shownDiameter");
    // The smaller of the two ratios decides the scale: 150/300 = 0.5 against 300/100 = 3 makes the
    // disc of 80 appear as 40. The small picture grows by 200/40 = 5, from 16 to 80.
    QTest::addRow("wide picture fitted into a tall page")
        << QSize(300, 100) << 80 << QSize(150, 300) << true << 40;
    QTest::addRow("tall picture fitted into a wide page")
        << QSize(100, 300) << 80 << QSize(300, 150) << true << 40;
    QTest::addRow("small picture fitted grows")
        << QSize(40, 20) << 16 << QSize(200, 300) << true << 80;
    QTest::addRow("own size") << QSize(120, 90) << 70 << QSize(300, 150) << false << 70;
}

void TestPictureView::roundGrainStaysRound() {
    QFETCH(QSize, picture);
    QFETCH(int, diameter);
    QFETCH(QSize, area);
    QFETCH(bool, fitted);
    QFETCH(int, shownDiameter);
    ShownView shown(area, fitted);
    QVERIFY(shown.showDecoded(storedBitmap(grain(picture, diameter))));
    const QRect disc = darkArea(shown.painted());
    // Equal sides show that the picture is not stretched, the width that the scale is right, and
    // the centre that the picture sits in the middle of the page. Each may be off by two pixels.
    QVERIFY2(std::abs(disc.width() - disc.height()) <= 2,
             qPrintable(QStringLiteral("%1 x %2").arg(disc.width()).arg(disc.height())));
    QVERIFY2(std::abs(disc.width() - shownDiameter) <= 2,
             qPrintable(QString::number(disc.width())));
    QVERIFY((disc.center() - QRect(QPoint(), area).center()).manhattanLength() <= 2);
}

void TestPictureView::zoomKeys_data() {
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("description");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // A 400 x 300 picture in a 200 x 150 page: fitted at 50 %.
    QTest::addRow("Ctrl+0 fits") << false << int(Qt::Key_0) << ctrl << "Fitted, 50 %";
    // On many keyboards plus is typed with Shift, so Shift must not spoil the shortcut, and the
    // same key without Shift, "=", has to work as well.
    QTest::addRow("Ctrl++") << false << int(Qt::Key_Plus) << (ctrl | Qt::ShiftModifier)
                            << "Zoom 150 %";
    QTest::addRow("Ctrl+=") << false << int(Qt::Key_Equal) << ctrl << "Zoom 150 %";
    QTest::addRow("Ctrl++ on the keypad")
        << false << int(Qt::Key_Plus) << (ctrl | Qt::KeypadModifier) << "Zoom 150 %";
    QTest::addRow("Ctrl+-") << false << int(Qt::Key_Minus) << ctrl << "Zoom 67 %";
    // Zooming in from the fitted 50 % leads to 67 %, not to 75 %, so a step is no fixed factor of
    // 1.5 even though 100 % goes to 150 %.
    QTest::addRow("Ctrl++ leaves the fit") << true << int(Qt::Key_Plus) << ctrl << "Zoom 67 %";
    QTest::addRow("Ctrl+- leaves the fit") << true << int(Qt::Key_Minus) << ctrl << "Zoom 33 %";
    QTest::addRow("plus without Ctrl")
        << false << int(Qt::Key_Plus) << Qt::KeyboardModifiers() << "Zoom 100 %";
}

void TestPictureView::zoomKeys() {
    QFETCH(bool, fitted);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, description);
    ShownView shown(QSize(200, 150), fitted);
    QVERIFY(shown.showDecoded(storedBitmap(quarters(QSize(400, 300)))));
    // Connected after the setup, so it counts only what the key causes: one signal when the fit
    // changes, none when it stays, as with Ctrl++ from 100 %.
    QSignalSpy fit(&shown.view, &PictureView::fittedChanged);
    QTest::keyClick(&shown.view, Qt::Key(key), modifiers);
    QCOMPARE(shown.view.accessibleDescription(), description);
    const bool nowFitted = description.startsWith(QLatin1String("Fitted"));
    QCOMPARE(shown.view.isFitted(), nowFitted);
    QCOMPARE(fit.count(), nowFitted == fitted ? 0 : 1);
}

void TestPictureView::ownSizeScrolls() {
    ShownView shown(QSize(200, 150), false);
    QVERIFY(shown.showDecoded(storedBitmap(quarters(QSize(400, 300)))));
    QTRY_VERIFY(shown.view.horizontalScrollBar()->isVisible());
    QScrollBar *across = shown.view.horizontalScrollBar();
    QScrollBar *down = shown.view.verticalScrollBar();
    // The viewport's real size is used and not 200 x 150, because each visible scroll bar takes a
    // strip of it.
    QCOMPARE(across->maximum(), 400 - shown.view.viewport()->width());
    QCOMPARE(down->maximum(), 300 - shown.view.viewport()->height());
    QCOMPARE(shown.painted().pixel(5, 5), quarterColours[0]);
    across->setValue(across->maximum());
    // At most 200 of the 400 columns are visible, so at the far end the left edge lies at column
    // 200 or beyond and pixel 5 falls in the right half.
    QCOMPARE(shown.painted().pixel(5, 5), quarterColours[1]);
    down->setValue(down->maximum());
    QCOMPARE(shown.painted().pixel(5, 5), quarterColours[3]);
    const QImage corner = shown.painted();
    QCOMPARE(corner.pixel(corner.width() - 1, corner.height() - 1), quarterColours[3]);

    shown.view.setFitted(true);
    QTRY_VERIFY(!shown.view.horizontalScrollBar()->isVisible());
    QCOMPARE(shown.view.horizontalScrollBar()->maximum(), 0);
}

void TestPictureView::wheelZoomsAroundThePointer() {
    ShownView shown(QSize(200, 150), false);
    QVERIFY(shown.showDecoded(storedBitmap(quarters(QSize(800, 600)))));
    QTRY_VERIFY(shown.view.verticalScrollBar()->isVisible());
    QScrollBar *across = shown.view.horizontalScrollBar();
    QScrollBar *down = shown.view.verticalScrollBar();
    // Puts picture point (300 + 60, 200 + 40) under the pointer. At 125 % that point lies at (450,
    // 300), so the bars have to move to 390 and 260.
    across->setValue(300);
    down->setValue(200);
    const QPointF pointer(60, 40);
    auto wheel = [&](Qt::KeyboardModifiers modifiers) {
        // An angle of 120 is one notch of an ordinary wheel, turned away from the user: it zooms
        // in with Ctrl and scrolls towards the top without.
        QWheelEvent event(pointer, shown.view.viewport()->mapToGlobal(pointer), QPoint(),
                          QPoint(0, 120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(shown.view.viewport(), &event);
    };

    wheel(Qt::ControlModifier);
    QCOMPARE(shown.view.accessibleDescription(), QStringLiteral("Zoom 125 %"));
    // The picture point under the pointer, (360, 240) before, is under it still.
    QCOMPARE(across->value() + pointer.x(), 360 * 1.25);
    QCOMPARE(down->value() + pointer.y(), 240 * 1.25);

    const int scrolled = down->value();
    wheel(Qt::NoModifier);
    QCOMPARE(shown.view.accessibleDescription(), QStringLiteral("Zoom 125 %"));
    QVERIFY(down->value() < scrolled);
}

void TestPictureView::previewStandsInUntilThePictureArrives() {
    ShownView shown(QSize(80, 60), true);
    QSignalSpy ready(&shown.view, &PictureView::pictureReady);
    // Picture, preview and page all have the ratio 4:3, so either image fills the page and the
    // middle pixel tells by its colour which one is shown.
    shown.view.showStored(storedBitmap(filled(QSize(64, 48), Qt::red)));
    shown.view.setPreview(filled(QSize(16, 12), Qt::green));
    // The result of a decode arrives through the event loop, which grab() does not run.
    QCOMPARE(shown.painted().pixel(40, 30), QColor(Qt::green).rgb());
    QVERIFY(ready.wait(5000));
    QCOMPARE(shown.painted().pixel(40, 30), QColor(Qt::red).rgb());
    // A preview that comes after the picture must not cover it.
    shown.view.setPreview(filled(QSize(16, 12), Qt::green));
    QCOMPARE(shown.painted().pixel(40, 30), QColor(Qt::red).rgb());
}

void TestPictureView::damagedValueShowsThePlaceholder_data() {
    QTest::addColumn<QByteArray>("stored");
    const QByteArray bitmap = storedBitmap(filled(QSize(64, 48), Qt::red));
    QTest::addRow("text") << QByteArray("not a picture at all");
    // The cut keeps the start of the bitmap and loses the rest; the next row keeps the full length
    // and changes four bytes near the start.
    QTest::addRow("bitmap cut short") << bitmap.left(bitmap.size() / 2);
    QTest::addRow("bitmap with a broken header")
        << QByteArray(bitmap).replace(26, 4, "\xff\xff\xff\x7f");
    QTest::addRow("JPEG without its tables")
        << engine::wrapGraphic(QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(40, '\x11'));
}

void TestPictureView::damagedValueShowsThePlaceholder() {
    QFETCH(QByteArray, stored);
    ShownView shown(QSize(200, 150), false);
    shown.view.showStored(stored);
    shown.painted();
    QTRY_VERIFY(!shown.view.failure().isEmpty());
    QVERIFY(!shown.view.isDecoding());
    QVERIFY(
        shown.view.accessibleDescription().startsWith(QLatin1String("Picture cannot be shown: ")));
    // The placeholder's text is painted; the page stays usable.
    QVERIFY(!darkArea(shown.painted()).isEmpty());
    // A new value clears the old failure at once: no paint and no event loop run before the check.
    shown.view.showStored(storedBitmap(filled(QSize(20, 20), Qt::red)));
    QVERIFY(shown.view.failure().isEmpty());
}

QTEST_MAIN(TestPictureView)
#include "tst_pictureview.moc"
