/*
 * Tests the opening of the plant table, through the data module and through a plain query, against
 * a temporary folder. Each test gets a new folder and session from init() and decides for itself
 * whether to put a copy of the sample atlas there, so the same set-up serves a good table, an
 * altered one and none at all. The failing cases check the text of the EngineError as well as the
 * refusal.
 */
#include "data/datamodule.h"
#include "data/plantfield.h"
#include "data/pollenschema.h"

#include "engine/engineerror.h"
#include "engine/query.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace florasta;

namespace {

// A copy of the sample atlas, so no test can change the one laid beside the program.
QString copySampleAtlas(const QTemporaryDir &dir) {
    const QString file = dir.filePath(QLatin1String(data::PollenTableFile));
    QFile::copy(QStringLiteral(FLORASTA_SAMPLE_ATLAS), file);
    // A copied file takes over the permissions of its source, which may be read-only, and the
    // tests that alter the table need to write to it.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file;
}

} // namespace

class TstDataModule : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_session = std::make_unique<engine::Session>(m_dir->filePath(QStringLiteral("test.cfg")));
    }

    void sampleAtlasOpensThroughTheAlias() {
        copySampleAtlas(*m_dir);
        // The module is given no database name in this test, so it has to find the folder by this
        // alias.
        m_session->addStandardAlias(QStringLiteral("Florasta"), m_dir->path());
        data::TDataModule1 module(*m_session);
        QVERIFY(!module.Florasta().isActive());
        module.openFlorasta();

        engine::Table &table = module.Florasta();
        QCOMPARE(table.fieldCount(), 24);
        QVERIFY(table.fieldByName(QStringLiteral("LBR"))->isReadOnly());
        int records = 0;
        for (table.first(); !table.eof(); table.next())
            ++records;
        QVERIFY(records >= 40);

        // The key is a Finname value, so that field's index is chosen before the search. The hit
        // is checked through another column: Hedelyng must land on the record whose plant is
        // Heather.
        table.setIndexName(data::indexForPlantField(QStringLiteral("Finname")));
        QVERIFY(table.findKey(QStringLiteral("Hedelyng")));
        QCOMPARE(table.fieldByName(QStringLiteral("plant"))->asString(), QStringLiteral("Heather"));
    }

    void brownPollenQueryFindsTheBrownPlants() {
        copySampleAtlas(*m_dir);
        engine::Query query(*m_session);
        query.setDatabaseName(m_dir->path());
        // The three strings make up one statement. Upper on both sides makes the match ignore
        // letter case, and without a wildcard in the pattern LIKE has to match the whole colour.
        query.setSql({QStringLiteral("SELECT * "), QStringLiteral("FROM Floratab"),
                      QStringLiteral("WHERE Upper(colour) LIKE Upper(\"Brown\")")});
        query.open();
        QStringList plants;
        for (; !query.eof(); query.next())
            plants.append(query.fieldText(QStringLiteral("plant")));
        // The statement has no ORDER BY, so the names are sorted here to match the alphabetical
        // list below.
        plants.sort();
        QCOMPARE(plants, (QStringList{QStringLiteral("Heather"), QStringLiteral("Red clover"),
                                      QStringLiteral("White clover")}));
    }

    void tableWithoutAPollenColumnIsRefused_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("named");
        QTest::addRow("missing column") << QStringLiteral("ALTER TABLE Floratab DROP COLUMN colour")
                                        << QStringLiteral("colour");
        // The column is still there under its own name but as VARCHAR(100), so a check of names
        // alone would let this table through. The old column is dropped first because a table
        // cannot hold two columns of one name.
        QTest::addRow("memo held as text")
            << QStringLiteral("ALTER TABLE Floratab DROP COLUMN comments; "
                              "ALTER TABLE Floratab ADD COLUMN comments VARCHAR(100)")
            << QStringLiteral("comments");
    }
    void tableWithoutAPollenColumnIsRefused() {
        QFETCH(QString, change);
        QFETCH(QString, named);
        const QString file = copySampleAtlas(*m_dir);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, change.toUtf8().constData(), nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // The change is made through SQLite directly, and this connection is closed before the
        // module opens the same file.
        sqlite3_close(db);

        data::TDataModule1 module(*m_session);
        module.Florasta().setDatabaseName(m_dir->path());
        try {
            module.openFlorasta();
            // Reached only when the open succeeds. A refusal jumps to the handler, where the
            // message must name both the column and the file.
            QFAIL("a table without the pollen record's columns must be refused");
        } catch (const engine::EngineError &e) {
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
            QVERIFY(e.message().contains(file));
        }
        // A refused open must not leave the table active.
        QVERIFY(!module.Florasta().isActive());
    }

    void missingTableFileNamesThePath() {
        data::TDataModule1 module(*m_session);
        // No atlas is copied in this test, so the folder is empty and the open has to fail. The
        // folder is given with a slash at its end, unlike in the test above.
        module.Florasta().setDatabaseName(m_dir->path() + u'/');
        try {
            module.openFlorasta();
            QFAIL("a missing table file must be reported");
        } catch (const engine::EngineError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Floratab.db")), qPrintable(e.message()));
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<engine::Session> m_session;
};

QTEST_GUILESS_MAIN(TstDataModule)
#include "tst_datamodule.moc"
