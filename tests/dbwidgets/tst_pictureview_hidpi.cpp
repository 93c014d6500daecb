// The picture view on a screen of two device pixels per logical pixel.
#include "picturefixture.h"

#include "dbwidgets/pictureview.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace florasta::dbwidgets;
using namespace florasta::dbwidgets::test;

namespace {

// Black and white squares of `square` pixels.
QImage checkerboard(QSize size, int square) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x / square + y / square) % 2 ? 0xffffffff : 0xff000000);
    }
    return image;
}

// The share of pixels in `area` that are plain black or white and differ from their right-hand
// neighbour: 1 for a one-pixel checkerboard drawn pixel for pixel, about half when each picture
// pixel covers two screen pixels, near none when it is blurred.
double alternatingShare(const QImage &painted, const QRect &area) {
    int alternating = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            const int grey = qGray(painted.pixel(x, y));
            const int next = qGray(painted.pixel(x + 1, y));
            alternating += (grey < 40 && next > 215) || (grey > 215 && next < 40);
        }
    }
    return double(alternating) / ((area.width() - 1) * area.height());
}

} // namespace

class TestPictureViewHiDpi : public QObject {
    Q_OBJECT

private slots:
    void drawnPixelForPixel_data();
    void drawnPixelForPixel();
};

void TestPictureViewHiDpi::drawnPixelForPixel_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QSize>("devicePixels"); // of the picture on screen
    // A 100 x 75 page is 200 x 150 device pixels.
    QTest::addRow("own size: one picture pixel on one screen pixel")
        << checkerboard(QSize(60, 40), 1) << false << "Zoom 100 %" << QSize(60, 40);
    QTest::addRow("fitted: decoded at the screen's pixels")
        << checkerboard(QSize(400, 300), 2) << true << "Fitted, 50 %" << QSize(200, 150);
}

void TestPictureViewHiDpi::drawnPixelForPixel() {
    QFETCH(QImage, picture);
    QFETCH(bool, fitted);
    QFETCH(QString, description);
    QFETCH(QSize, devicePixels);
    PictureView view;
    view.setFitted(fitted);
    view.resize(QSize(100, 75) + QSize(2, 2) * view.frameWidth());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.devicePixelRatioF(), 2.0);
    QSignalSpy ready(&view, &PictureView::pictureReady);
    view.showStored(storedBitmap(picture));
    view.viewport()->grab();
    QVERIFY(ready.count() > 0 || ready.wait(5000));
    QCOMPARE(view.accessibleDescription(), description);
    const QImage painted = view.viewport()->grab().toImage();
    QCOMPARE(painted.size(), QSize(200, 150));
    QRect area(QPoint(), devicePixels);
    area.moveCenter(painted.rect().center());
    const double share = alternatingShare(painted, area);
    QVERIFY2(share > 0.95, qPrintable(QString::number(share)));
}

int main(int argc, char **argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestPictureViewHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pictureview_hidpi.moc"
