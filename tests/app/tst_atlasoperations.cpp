#include "app/atlasoperations.h"

#include "data/datamodule.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/error.h"
#include "support/files.h"
#include "support/tablerecords.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace florasta;
using app::AtlasOperations;
using support::fileBytes;
using support::recordCount;
using support::writeFile;

namespace {

const QString Alias = QStringLiteral("Florasta");

} // namespace

// The alias and the atlas behind the main window's data commands, worked without a window: a
// session on a configuration file in a folder of the test's own, and a copy of the sample atlas.
class TstAtlasOperations : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("atlas")));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("other")));
        m_config = m_dir->filePath(QStringLiteral("idapi32.cfg"));
        m_atlas = m_dir->filePath(QStringLiteral("atlas/Floratab.db"));
        QVERIFY(QFile::copy(QStringLiteral(FLORASTA_SAMPLE_ATLAS), m_atlas));
        QFile::setPermissions(m_atlas, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void aliasNamesTheDataDirectory_data() {
        QTest::addColumn<QByteArray>("config"); // "" for no file yet
        QTest::addRow("first start") << QByteArray();
        QTest::addRow("alias elsewhere")
            << QByteArray("[ALIAS Florasta]\nTYPE=STANDARD\nPATH=/old\nDEFAULT DRIVER=PARADOX\n");
        QTest::addRow("other tools' sections stay")
            << QByteArray("[ALIAS Bees]\nTYPE=STANDARD\nPATH=/bees\n");
    }
    void aliasNamesTheDataDirectory() {
        QFETCH(QByteArray, config);
        if (!config.isEmpty())
            writeFile(m_config, config);
        const QString dir = m_dir->filePath(QStringLiteral("atlas/"));
        {
            engine::Session session(m_config);
            data::TDataModule1 module(session);
            AtlasOperations(session, &module).pointAt(dir);
            QCOMPARE(module.Florasta().databaseName(), dir);
        }
        engine::Session later(m_config);
        QCOMPARE(later.aliasPath(Alias), dir);
        if (config.contains("Bees"))
            QCOMPARE(later.aliasPath(QStringLiteral("Bees")), QStringLiteral("/bees"));
    }

    // Whatever stops the alias from naming the new folder is raised, with the configuration
    // file's name, and the file is left as it was.
    void aliasFailuresAreRaised_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason"); // a part of the message
        // A folder in the file's place: it can be neither read nor, so, the alias deleted.
        QTest::addRow("configuration unreadable")
            << QStringLiteral("folder") << QStringLiteral("Cannot read");
        // Deleting takes out one section; the other keeps the name, so it cannot be added.
        QTest::addRow("alias cannot be added")
            << QStringLiteral("alias twice") << QStringLiteral("cannot be pointed at");
        QTest::addRow("configuration cannot be saved")
            << QStringLiteral("folder unwritable") << QStringLiteral("Cannot save");
    }
    void aliasFailuresAreRaised() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QByteArray twice("[ALIAS Florasta]\nPATH=/first\n[ALIAS Florasta]\nPATH=/second\n");
        if (damage == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(m_config));
        } else if (damage == QLatin1String("alias twice")) {
            writeFile(m_config, twice);
        } else {
            // Where the configuration's folder should be lies a file.
            writeFile(m_dir->filePath(QStringLiteral("engine")), "not a folder");
            m_config = m_dir->filePath(QStringLiteral("engine/idapi32.cfg"));
        }
        const QByteArray before = fileBytes(m_config);

        engine::Session session(m_config);
        QString message;
        try {
            AtlasOperations(session, nullptr).pointAt(m_dir->filePath(QStringLiteral("atlas")));
        } catch (const Error &error) {
            message = error.message();
        }
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(message.contains(m_config), qPrintable(message));
        QCOMPARE(fileBytes(m_config), before);
    }

    // A move that cannot be made leaves the alias and the table on the folder in use, and says
    // so when even that failed.
    void failedMoveStaysOnTheFolderInUse_data() {
        QTest::addColumn<bool>("backFails");
        QTest::addRow("going back works") << false;
        QTest::addRow("going back fails too") << true;
    }
    void failedMoveStaysOnTheFolderInUse() {
        QFETCH(bool, backFails);
        const QString inUse = m_dir->filePath(QStringLiteral("atlas/"));
        const QString other = m_dir->filePath(QStringLiteral("other/"));
        m_config = m_dir->filePath(QStringLiteral("engine/idapi32.cfg"));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("engine")));
        // The new folder cannot be named: the alias is there twice (the first on the folder in
        // use), or the configuration's folder has become a file.
        if (!backFails)
            writeFile(m_config, "[ALIAS Florasta]\nTYPE=STANDARD\nPATH=" + inUse.toUtf8() +
                                    "\nDEFAULT DRIVER=PARADOX\n[ALIAS Florasta]\nPATH=/x\n");
        engine::Session session(m_config);
        data::TDataModule1 module(session);
        AtlasOperations operations(session, &module);
        if (backFails) {
            operations.pointAt(inUse);
            QVERIFY(QDir(m_dir->filePath(QStringLiteral("engine"))).removeRecursively());
            writeFile(m_dir->filePath(QStringLiteral("engine")), "a file where the folder was");
        }

        QString message;
        try {
            operations.moveTo(other, inUse);
        } catch (const Error &error) {
            message = error.message();
        }
        QVERIFY2(message.contains(m_config), qPrintable(message));
        QCOMPARE(message.contains(QStringLiteral("Going back to ") + inUse), backFails);
        QCOMPARE(module.Florasta().databaseName(), inUse);
        QCOMPARE(session.aliasPath(Alias), inUse);
    }

    void emptyAtlasLeavesACopy() {
        engine::Session session(m_config);
        data::TDataModule1 module(session);
        AtlasOperations operations(session, &module);
        operations.pointAt(m_dir->filePath(QStringLiteral("atlas/")));
        const QByteArray atlas = fileBytes(m_atlas);
        QVERIFY(recordCount(module.Florasta()) > 0);

        const AtlasOperations::Emptied emptied = operations.emptyAtlas();
        QCOMPARE(emptied.backup, m_atlas + QStringLiteral(".bak"));
        QVERIFY(emptied.copied);
        QCOMPARE(recordCount(module.Florasta()), 0);
        QCOMPARE(fileBytes(emptied.backup), atlas);
        QVERIFY2(QFileInfo(m_atlas).size() < atlas.size(), "the file did not shrink");

        // Emptying the empty atlas again keeps the copy that holds the records.
        QVERIFY(!operations.emptyAtlas().copied);
        QCOMPARE(fileBytes(emptied.backup), atlas);
        QCOMPARE(datedCopies(), QStringList());
    }

    // The copy already there is kept under the minute it was made; of those dated copies the
    // five newest stay.
    void olderCopiesAreKeptDated() {
        const auto place = [](const QString &path, const QByteArray &bytes, const QDateTime &t) {
            writeFile(path, bytes);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(t, QFileDevice::FileModificationTime));
        };
        const QDateTime day(QDate(2026, 11, 1), QTime(8, 0));
        for (int i = 0; i < 5; ++i)
            place(m_atlas + QStringLiteral(".2026-11-0%1T08-00.bak").arg(i + 1), "older",
                  day.addDays(i));
        place(m_atlas + QStringLiteral(".bak"), "the last copy",
              QDateTime(QDate(2026, 12, 15), QTime(10, 30, 59)));
        engine::Session session(m_config);
        data::TDataModule1 module(session);
        AtlasOperations operations(session, &module);
        operations.pointAt(m_dir->filePath(QStringLiteral("atlas/")));
        const QByteArray atlas = fileBytes(m_atlas);

        QVERIFY(operations.emptyAtlas().copied);
        QCOMPARE(fileBytes(m_atlas + QStringLiteral(".bak")), atlas);
        QCOMPARE(fileBytes(m_atlas + QStringLiteral(".2026-12-15T10-30.bak")), "the last copy");
        QCOMPARE(datedCopies(), (QStringList{
                                    QStringLiteral("Floratab.db.2026-11-02T08-00.bak"),
                                    QStringLiteral("Floratab.db.2026-11-03T08-00.bak"),
                                    QStringLiteral("Floratab.db.2026-11-04T08-00.bak"),
                                    QStringLiteral("Floratab.db.2026-11-05T08-00.bak"),
                                    QStringLiteral("Floratab.db.2026-12-15T10-30.bak"),
                                }));
    }

    // Without a copy nothing is emptied.
    void emptyAtlasWithoutACopyEmptiesNothing_data() {
        QTest::addColumn<bool>("tableThere");
        QTest::addColumn<QString>("reason");
        QTest::addRow("copy cannot be written") << true << QStringLiteral("Floratab.db.bak");
        QTest::addRow("table file missing") << false << QStringLiteral("Table not found");
    }
    void emptyAtlasWithoutACopyEmptiesNothing() {
        QFETCH(bool, tableThere);
        QFETCH(QString, reason);
        // A folder where the copy should go: it cannot be replaced by a file.
        QVERIFY(QDir().mkpath(m_atlas + QStringLiteral(".bak/inside")));
        if (!tableThere)
            QVERIFY(QFile::remove(m_atlas));
        engine::Session session(m_config);
        data::TDataModule1 module(session);
        AtlasOperations operations(session, &module);
        operations.pointAt(m_dir->filePath(QStringLiteral("atlas/")));
        const int records = tableThere ? recordCount(module.Florasta()) : 0;

        QString message;
        try {
            operations.emptyAtlas();
        } catch (const Error &error) {
            message = error.message();
        }
        QVERIFY2(message.contains(reason), qPrintable(message));
        if (tableThere)
            QCOMPARE(recordCount(module.Florasta()), records);
    }

private:
    QStringList datedCopies() const {
        return QDir(m_dir->filePath(QStringLiteral("atlas")))
            .entryList({QStringLiteral("Floratab.db.2*.bak")}, QDir::Files, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_config;
    QString m_atlas;
};

QTEST_GUILESS_MAIN(TstAtlasOperations)
#include "tst_atlasoperations.moc"
