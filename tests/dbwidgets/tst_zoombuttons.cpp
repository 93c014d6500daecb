// The zoom buttons in a picture view's corner: each does what its key does, and its tooltip
// names the key.
#include "dbwidgets/pictureview.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace florasta::dbwidgets;

class TestZoomButtons : public QObject {
    Q_OBJECT

private slots:
    void buttonsDoWhatTheKeysDo_data();
    void buttonsDoWhatTheKeysDo();
    void buttonsSitInTheCornerAndNameTheirKeys();
};

void TestZoomButtons::buttonsDoWhatTheKeysDo_data() {
    QTest::addColumn<bool>("fittedBefore");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key"); // with Ctrl
    QTest::addColumn<bool>("fittedAfter");
    QTest::addColumn<double>("zoomAfter"); // when not fitted
    QTest::addRow("100 percent from the fit")
        << true << "ZoomActual" << int(Qt::Key_1) << false << 1.0;
    QTest::addRow("in from 100 percent") << false << "ZoomIn" << int(Qt::Key_Plus) << false << 1.5;
    QTest::addRow("out from 100 percent")
        << false << "ZoomOut" << int(Qt::Key_Minus) << false << 2.0 / 3;
    // The zoom of 0.0 is a filler: a row that ends fitted has its zoom left uncompared.
    QTest::addRow("fit from 100 percent") << false << "ZoomFit" << int(Qt::Key_0) << true << 0.0;
}

void TestZoomButtons::buttonsDoWhatTheKeysDo() {
    QFETCH(bool, fittedBefore);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, fittedAfter);
    QFETCH(double, zoomAfter);
    // Each way gets a view of its own, so what the button did cannot make the key look right.
    for (const bool byKey : {false, true}) {
        PictureView view;
        view.resize(220, 170);
        // Far larger than the view, so the fit lies well below 100 % and going to 100 % is a real
        // change. The image is passed in directly, and the test waits for no decode.
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        view.showPicture(picture);
        view.setFitted(fittedBefore);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        if (byKey)
            QTest::keyClick(&view, Qt::Key(key), Qt::ControlModifier);
        else
            view.findChild<QToolButton *>(button)->click();
        QCOMPARE(view.isFitted(), fittedAfter);
        // QCOMPARE allows doubles a tiny relative difference, so 2.0 / 3 need not match to the
        // last bit.
        if (!fittedAfter)
            QCOMPARE(view.zoom(), zoomAfter);
    }
}

void TestZoomButtons::buttonsSitInTheCornerAndNameTheirKeys() {
    PictureView view;
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect area = view.viewport()->geometry();
    // Object name of each button and the key text its tooltip must contain. The names are also
    // what the rows above use to find the buttons, so renaming one breaks both tests.
    const std::pair<const char *, const char *> keys[] = {{"ZoomIn", "Ctrl++"},
                                                          {"ZoomOut", "Ctrl+-"},
                                                          {"ZoomFit", "Ctrl+0"},
                                                          {"ZoomActual", "Ctrl+1"}};
    for (const auto &[name, key] : keys) {
        auto *button = view.findChild<QToolButton *>(QLatin1String(name));
        // A missing button ends the test here with its name, before the pointer is used.
        QVERIFY2(button, name);
        QVERIFY2(button->toolTip().contains(QLatin1String(key)), qPrintable(button->toolTip()));
        QCOMPARE(button->accessibleName(), button->toolTip());
        // The keys reach them from the keyboard; the buttons never take the focus from the view.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(!button->icon().isNull());
        // mapTo() gives the button's place in the view's coordinates, the same ones the viewport's
        // geometry uses, so the two rectangles can be compared.
        const QRect onView(button->mapTo(&view, QPoint(0, 0)), button->size());
        QVERIFY(area.contains(onView));
    }
    // In the top right corner, and still there when the view grows.
    const auto bar = [&] { return view.findChild<QWidget *>(QStringLiteral("ZoomButtons")); };
    QCOMPARE(bar()->geometry().topRight(), view.viewport()->geometry().topRight());
    // A visible widget gets its resize event before resize() returns, so the bar's new place can
    // be checked without waiting.
    view.resize(500, 300);
    QCOMPARE(bar()->geometry().topRight(), view.viewport()->geometry().topRight());
}

QTEST_MAIN(TestZoomButtons)
#include "tst_zoombuttons.moc"
