#include "platform/ui/screencentre.h"

#include <QDialog>
#include <QScreen>
#include <QTest>

using namespace florasta::platform;

class tst_ScreenCentre : public QObject {
    Q_OBJECT

private slots:
    void frameSitsInTheMiddle_data();
    void frameSitsInTheMiddle();
};

void tst_ScreenCentre::frameSitsInTheMiddle_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shown");
    QTest::addRow("odd size, not yet shown") << QSize(301, 151) << false;
    QTest::addRow("even size, shown") << QSize(400, 200) << true;
    // Too large for the screen: the middles still meet, the edges lie outside.
    QTest::addRow("larger than the screen") << QSize(5000, 4000) << false;
}

void tst_ScreenCentre::frameSitsInTheMiddle() {
    QFETCH(QSize, size);
    QFETCH(bool, shown);
    QWidget owner;
    QDialog window(&owner); // a dialog takes the screen of the window it belongs to
    window.resize(size);
    window.move(3, 5);
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    centreOnScreen(&window);
    const QRect free = window.screen()->availableGeometry();
    QCOMPARE(window.frameGeometry().center(), free.center());
}

QTEST_MAIN(tst_ScreenCentre)
#include "tst_screencentre.moc"
