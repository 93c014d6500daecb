/*
 * Checks how a path is cut into a directory, which keeps its closing separator, and a file name.
 * Each row gives a path and its two parts, which joined together give the path again.
 */
#include "regedit/pathparts.h"

#include <QTest>

using namespace florasta::regedit;

class tst_RegeditPaths : public QObject {
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void tst_RegeditPaths::split_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("fileName");

    QTest::addRow("slashes") << "/usr/lib/bde/IDAPI32.DLL"
                             << "/usr/lib/bde/"
                             << "IDAPI32.DLL";
    QTest::addRow("backslashes") << "C:\\BDE\\usa.bll"
                                 << "C:\\BDE\\"
                                 << "usa.bll";
    // A colon ends the directory as well: D:nordic.bll gives D: and nordic.bll.
    QTest::addRow("drive only") << "D:nordic.bll"
                                << "D:"
                                << "nordic.bll";
    // The cut is after the last separator of either kind.
    QTest::addRow("mixed, last wins") << "C:\\old/lang\\x.bll"
                                      << "C:\\old/lang\\"
                                      << "x.bll";
    QTest::addRow("directory with separator") << "/opt/bde/"
                                              << "/opt/bde/"
                                              << "";
    // Text with no separator is a file name as a whole, so its directory is empty.
    QTest::addRow("no separator") << "Not yet defined"
                                  << ""
                                  << "Not yet defined";
    QTest::addRow("empty") << ""
                           << ""
                           << "";
}

void tst_RegeditPaths::split() {
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QFETCH(QString, fileName);
    QCOMPARE(directoryPart(path), directory);
    QCOMPARE(fileNamePart(path), fileName);
}

QTEST_MAIN(tst_RegeditPaths)
#include "tst_regeditpaths.moc"
