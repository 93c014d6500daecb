/*
 * Feeds toQtFilter a table of filter strings, written as description and pattern pairs between
 * bars, and compares each result with Qt's form, where entries are joined by ";;".
 */
#include "platform/ui/dialogs.h"

#include <QtTest>

using namespace florasta::platform;

class TstQtFilter : public QObject {
    Q_OBJECT

private slots:
    // Each pattern is shown once, whether or not the description already shows it.
    void patternsShownOnce_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // Case counts: *.dll in the description does not stand for *.DLL, so the second spelling
        // joins it.
        QTest::addRow("description shows another case")
            << "BDE32 DLLs (*.dll)|*.DLL|All Files (*.*)|*.*"
            << "BDE32 DLLs (*.dll *.DLL);;All Files (*)";
        QTest::addRow("description shows the same pattern") << "SQL files (*.sql)|*.sql"
                                                            << "SQL files (*.sql)";
        QTest::addRow("bare description") << "Bitmaps|*.bmp;*.dib"
                                          << "Bitmaps (*.bmp *.dib)";
        // Parentheses around plain words stay as text, and the pattern gets a pair of its own.
        QTest::addRow("parentheses that are no patterns") << "Pictures (bitmaps)|*.bmp"
                                                          << "Pictures (bitmaps) (*.bmp)";
    }
    void patternsShownOnce() {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(toQtFilter(filter), expected);
    }
};

QTEST_GUILESS_MAIN(TstQtFilter)
#include "tst_qtfilter.moc"
