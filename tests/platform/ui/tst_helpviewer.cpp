#include "platform/ui/helpviewer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

using namespace florasta::platform;

namespace {

QTextBrowser *helpWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible())
            return qobject_cast<QTextBrowser *>(w);
    return nullptr;
}

struct PressCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++count;
        return false;
    }
};

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("help/pollen")));
        QFile page(dir.filePath(QStringLiteral("help/pollen/index.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Contents</title></head><body>Contents</body></html>");
    }
    void cleanup() { closeHelp(); }

    // A modal window blocks every other window; help opened over it must still take the user's
    // keys and clicks, and outlive it.
    void helpOverAModalWindowCanBeUsed() {
        auto *modal = new QDialog;
        modal->setWindowModality(Qt::ApplicationModal);
        modal->show();
        QVERIFY(QTest::qWaitForWindowActive(modal));

        showHelpContents(dir.filePath(QStringLiteral("help/pollen.hlp")));
        QPointer<QTextBrowser> help = helpWindow();
        QVERIFY(help);
        QTRY_COMPARE(QApplication::activeWindow(), help.data());
        PressCounter presses;
        help->viewport()->installEventFilter(&presses);
        // Through the window, as the system delivers it, so that a blocked window drops it.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                          help->viewport()->mapTo(help, QPoint(10, 10)));
        QCOMPARE(presses.count, 1);

        modal->close();
        delete modal;
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(!help->parentWidget());
    }

private:
    QTemporaryDir dir;
};

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
