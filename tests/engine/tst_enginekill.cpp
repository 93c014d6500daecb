// A posted record must survive the process being killed right after the post. The test runs
// itself again as a child that posts a record, says "posted" and waits to be killed.
#include "enginefixture.h"

#include "engine/connection.h"
#include "engine/statement.h"
#include "engine/table.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <thread>

using namespace florasta::engine;
using namespace florasta::engine::test;

namespace {

const char *const childVariable = "FLORASTA_ENGINE_KILL_CHILD";

int postAndWait(const QString &directory) {
    Session session(directory + QStringLiteral("/engine.cfg"));
    Table table(session);
    table.setDatabaseName(directory);
    table.setTableName(QStringLiteral("Floratab.db"));
    table.open();
    table.insert();
    table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Survivor"));
    table.post();
    std::puts("posted");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace

class TstEngineKill : public QObject {
    Q_OBJECT
private slots:
    void postedRecordSurvivesKill();
    void journalDeletionIsSynced();
};

void TstEngineKill::postedRecordSurvivesKill() {
    QTemporaryDir dir;
    const QString file = createTable(dir.path());
    insertPlants(file, {{"Heather", "Calluna"}});

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), dir.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    while (!output.contains("posted") && child.waitForReadyRead(10000))
        output += child.readAllStandardOutput();
    QVERIFY2(output.contains("posted"), output + child.readAllStandardError());
    child.kill(); // SIGKILL: no destructor, no close
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    Session session(dir.filePath(QStringLiteral("engine.cfg")));
    Table table(session);
    table.setDatabaseName(dir.path());
    table.setTableName(QStringLiteral("Floratab"));
    table.setIndexName(QStringLiteral("Plante"));
    table.open();
    QVERIFY(table.findKey(QStringLiteral("Survivor")));
    QCOMPARE(table.recordNumber(), 2);
    QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
}

// In rollback-journal mode only EXTRA syncs the directory once the journal is deleted; with
// less, after a power cut the journal can come back and undo a post that had returned.
void TstEngineKill::journalDeletionIsSynced() {
    QTemporaryDir dir;
    const QString file = createTable(dir.path());
    Session session(dir.filePath(QStringLiteral("engine.cfg")));
    const auto connection = session.connection(file);
    Statement synchronous(*connection, QStringLiteral("PRAGMA synchronous"));
    QVERIFY(synchronous.step());
    QCOMPARE(synchronous.int64(0), 3); // EXTRA
    Statement journal(*connection, QStringLiteral("PRAGMA journal_mode"));
    QVERIFY(journal.step());
    QCOMPARE(journal.value(0).bytes, QByteArray("delete"));
}

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsSet(childVariable))
        return postAndWait(qEnvironmentVariable(childVariable));
    QCoreApplication app(argc, argv);
    TstEngineKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginekill.moc"
