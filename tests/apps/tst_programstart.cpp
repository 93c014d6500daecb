/*
 * Starts floraview with an empty registry folder and a Danish locale, waits for its configuration
 * file to appear, and checks the stored settings and the alias. The changed environment belongs to
 * the child process alone. Nothing tells the program to quit, so the test ends by killing it and
 * waiting for it to go.
 */
#include "support/files.h"
#include "support/storedsettings.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using florasta::support::fileBytes;
using florasta::support::storedSetting;

class TstProgramStart : public QObject {
    Q_OBJECT

private slots:
    // A first start on a Danish system: the Danish language file is chosen and remembered, and
    // the alias is saved on the data directory beside the program.
    void firstStartOnADanishSystem() {
        QTemporaryDir registry;
        QProcess floraview;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FLORASTA_REGISTRY_DIR"), registry.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("da_DK.UTF-8"));
        // LC_ALL and LC_MESSAGES take precedence over LANG, so a value inherited from the machine
        // running the test would hide the Danish one.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        floraview.setProcessEnvironment(env);
        floraview.start(QStringLiteral(FLORAVIEW_EXE), {});
        QVERIFY(floraview.waitForStarted());

        const QString programDir = QFileInfo(QStringLiteral(FLORAVIEW_EXE)).absolutePath() + u'/';
        const QString config = registry.filePath(QStringLiteral("idapi32.cfg"));
        // The program writes this file at a moment of its own, so the test polls for up to 20
        // seconds and goes on as soon as the file exists.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(config), 20000);
        QCOMPARE(storedSetting(QStringLiteral("LangFile"), registry.path()),
                 programDir + QStringLiteral("Wlang32.45"));
        QCOMPARE(storedSetting(QStringLiteral("Country"), registry.path()), QStringLiteral("45"));

        QVERIFY(fileBytes(config).contains((programDir + QStringLiteral("Pollen")).toUtf8()));
        QCOMPARE(floraview.state(), QProcess::Running); // still up: nothing failed on the way

        floraview.kill();
        floraview.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TstProgramStart)
#include "tst_programstart.moc"
