/*
 * Runs app::seedUserFiles on real files in a temporary folder and checks what it creates, what it
 * leaves alone and when it throws. Every test builds its own Installed, changes the paths in run
 * or puts files in the way, makes one call and then reads the disk. Nothing carries over between
 * tests or data rows, because the temporary folder goes with its Installed.
 */
#include "app/runvalues.h"
#include "app/userfiles.h"
#include "platform/error.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta;

namespace {

// An installed layout in a temporary root: the shipped files in share/, the user's folder in home/.
struct Installed {
    QTemporaryDir root;
    app::RunValues run;
    Installed() {
        const QString base = root.path() + u'/';
        run.programDir = base + QStringLiteral("bin/");
        run.resourceDir = base + QStringLiteral("share/");
        run.userDir = base + QStringLiteral("home/florasta/");
        run.dataDir = run.userDir + QStringLiteral("Pollen");
        // Only share/ is made here; home/florasta/ stays a mere path, so the seeding has to create
        // it.
        QDir().mkpath(run.resourceDir + QStringLiteral("Pollen"));
        QDir().mkpath(run.resourceDir + QStringLiteral("sql"));
        support::writeFile(shippedAtlas(), "sample atlas");
        // No write bit: for an ordinary user, a copy that kept these permissions would fail the
        // isWritable check in firstStartSeedsTheUsersFolder.
        QFile::setPermissions(shippedAtlas(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        support::writeFile(run.resourceDir + QStringLiteral("sql/Honey.SQL"), "SELECT 1");
    }
    QString shippedAtlas() const { return run.resourceDir + QStringLiteral("Pollen/Floratab.db"); }
    QString userAtlas() const { return run.userDir + QStringLiteral("Pollen/Floratab.db"); }
};

} // namespace

class TstUserFiles : public QObject {
    Q_OBJECT

private slots:
    void firstStartSeedsTheUsersFolder() {
        Installed f;
        app::seedUserFiles(f.run);
        QCOMPARE(support::fileBytes(f.userAtlas()), QByteArray("sample atlas"));
        // The user's copy is theirs to change, though the shipped file is read-only.
        QVERIFY(QFileInfo(f.userAtlas()).isWritable());
        QCOMPARE(support::fileBytes(f.run.userDir + QStringLiteral("sql/Honey.SQL")),
                 QByteArray("SELECT 1"));
    }

    // Nothing the user has is ever replaced, and an atlas elsewhere gets no seed.
    void nothingExistingIsReplaced_data() {
        QTest::addColumn<bool>("ownAtlas");
        QTest::addColumn<bool>("otherDataDir");
        QTest::addRow("the user's atlas") << true << false;
        QTest::addRow("a data folder of the user's choice") << false << true;
    }
    void nothingExistingIsReplaced() {
        QFETCH(bool, ownAtlas);
        QFETCH(bool, otherDataDir);
        Installed f;
        if (ownAtlas) {
            QDir().mkpath(f.run.userDir + QStringLiteral("Pollen"));
            support::writeFile(f.userAtlas(), "my plants");
        }
        if (otherDataDir)
            f.run.dataDir = f.root.path() + QStringLiteral("/elsewhere");
        QDir().mkpath(f.run.userDir + QStringLiteral("sql"));
        support::writeFile(f.run.userDir + QStringLiteral("sql/Honey.SQL"), "my search");

        app::seedUserFiles(f.run);
        // With the data folder elsewhere, no atlas may appear in the default place under home/
        // either.
        QCOMPARE(QFileInfo::exists(f.userAtlas()), ownAtlas);
        if (ownAtlas)
            QCOMPARE(support::fileBytes(f.userAtlas()), QByteArray("my plants"));
        // In the second row dataDir is <root>/elsewhere, where no Floratab.db may turn up; in the
        // first the file is the user's own and the condition holds.
        QVERIFY(!QFileInfo::exists(f.run.dataDir + QStringLiteral("/Floratab.db")) || ownAtlas);
        QCOMPARE(support::fileBytes(f.run.userDir + QStringLiteral("sql/Honey.SQL")),
                 QByteArray("my search"));
    }

    // Beside a built program the user works in the program's folder: nothing is copied.
    void builtProgramIsLeftAlone() {
        Installed f;
        f.run.userDir = f.run.resourceDir;
        f.run.dataDir = f.run.userDir + QStringLiteral("Pollen");
        // entryList does not descend: the comparison covers the names directly in share/, Pollen
        // and sql among them.
        const QStringList before = QDir(f.run.resourceDir).entryList(QDir::AllEntries);
        app::seedUserFiles(f.run);
        QCOMPARE(QDir(f.run.resourceDir).entryList(QDir::AllEntries), before);
    }

    void aFolderThatCannotBeMadeIsReported() {
        Installed f;
        // A plain file named home blocks the path home/florasta/ whatever the user's rights, which
        // a write-protected folder would not do for root.
        support::writeFile(f.root.path() + QStringLiteral("/home"), "a file, not a folder");
        QVERIFY_THROWS_EXCEPTION(Error, app::seedUserFiles(f.run));
    }
};

// Runs on QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstUserFiles)
#include "tst_userfiles.moc"
