/*
 * Checks how error messages are completed and shown, and which help page a topic number leads to.
 * reportError has to add a missing full stop and open one stop box under the application's title,
 * which ScriptedDialogs records. The help tests rest on a naming rule: help/pollen.hlp stands for
 * the pages in the folder help/pollen/, and the .hlp file itself need not exist.
 */
#include "platform/ui/errorreport.h"
#include "platform/ui/helpviewer.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta::platform;

class TstErrorReport : public QObject {
    Q_OBJECT

private slots:
    void fullStopRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::addRow("letter") << QStringLiteral("Language support Failed")
                                << QStringLiteral("Language support Failed.");
        QTest::addRow("digit") << QStringLiteral("Error 5") << QStringLiteral("Error 5.");
        QTest::addRow("full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::addRow("exclamation") << QStringLiteral("Stop!") << QStringLiteral("Stop!");
        // A closing bracket ends a message as it is, while the slash in the next row still gets
        // its full stop.
        QTest::addRow("closing bracket") << QStringLiteral("(x)") << QStringLiteral("(x)");
        QTest::addRow("slash") << QStringLiteral("a/") << QStringLiteral("a/.");
        QTest::addRow("non-ASCII") << QStringLiteral("blåbær") << QStringLiteral("blåbær.");
        // An empty message stays empty and does not become a lone full stop.
        QTest::addRow("empty") << QString() << QString();
    }
    void fullStopRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(withFullStop(message), shown);
    }

    void reportShowsAStopBoxWithTheTitle() {
        ScriptedDialogs dialogs;
        setApplicationTitle(QStringLiteral("Florasta"));
        reportError(QStringLiteral("Table not found"));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Florasta"));
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Table not found."));
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Stop);
    }

    void helpPages() {
        QTemporaryDir dir;
        const QString helpFile = dir.filePath(QStringLiteral("help/pollen.hlp"));
        // Without the folder there is no page at all, not even the contents.
        QCOMPARE(helpPage(helpFile, 200), QString());

        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("help/pollen")));
        // The temporary QFile creates an empty page and closes it at the end of the statement.
        QFile(dir.filePath(QStringLiteral("help/pollen/200.html"))).open(QIODevice::WriteOnly);
        QCOMPARE(helpPage(helpFile, 200), dir.filePath(QStringLiteral("help/pollen/200.html")));
        // No page 383 exists, so the contents are named instead. index.html was not created here
        // either: its path is returned without a check that it is there.
        QCOMPARE(helpPage(helpFile, 383), dir.filePath(QStringLiteral("help/pollen/index.html")));
        QCOMPARE(helpPage(helpFile, 0), dir.filePath(QStringLiteral("help/pollen/index.html")));
    }

    void missingHelpFolderIsReportedWithItsPath() {
        ScriptedDialogs dialogs;
        showHelpTopic(QStringLiteral("/nowhere/help/pollen.hlp"), 200);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.messages()[0].contains(QStringLiteral("/nowhere/help/pollen/")));
    }
};

QTEST_MAIN(TstErrorReport)
#include "tst_errorreport.moc"
