// Where the file dialogs of exports, reports and PDFs open: the user's documents folder, then the
// folder last chosen for the same command, never the program's own hidden folders.
#include "support/scripteddialogs.h"

#include "platform/ui/commandfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta::platform;

namespace {

// The folder expected for a command with nothing remembered. Where the system names no documents
// folder, or one that does not exist, the home folder is expected instead, so the tests hold on
// such machines too.
QString documents() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

} // namespace

class TestCommandFolders : public QObject {
    Q_OBJECT

private slots:
    // Each test gets an empty registry directory, passed on through the environment. Two tests use
    // the AtlasPdf command, and without this the folder remembered by one would reach the other.
    void init() {
        m_registry = std::make_unique<QTemporaryDir>();
        qputenv("FLORASTA_REGISTRY_DIR", m_registry->path().toUtf8());
    }
    void eachCommandRemembersItsOwnFolder();
    void aFolderGoneOpensTheDocumentsAgain();
    void aFolderNamedInAnotherScriptIsRemembered();
    void cancelledRemembersNothing();

private:
    std::unique_ptr<QTemporaryDir> m_registry;
};

void TestCommandFolders::eachCommandRemembersItsOwnFolder() {
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkpath(QStringLiteral("reports")));
    const QString report = out.filePath(QStringLiteral("reports/Sample 1.pdf"));
    // Answers are taken from the files queue, and each dialog asked for is recorded in shown, so
    // indexes 0, 1 and 2 below are the three dialogs in the order they were opened.
    ScriptedDialogs dialogs;
    dialogs.files.enqueue(report);
    QCOMPARE(saveFileFor(QStringLiteral("SampleReport"), nullptr, {}), report);
    QCOMPARE(dialogs.shown.value(0).request.directory, documents());

    // An empty answer is a cancelled dialog; here only the folder it opened in matters.
    dialogs.files.enqueue(QString());
    saveFileFor(QStringLiteral("SampleReport"), nullptr, {});
    QCOMPARE(dialogs.shown.value(1).request.directory, out.filePath(QStringLiteral("reports")));
    // Another command keeps to the documents folder until it is given one of its own.
    dialogs.files.enqueue(QString());
    openFileFor(QStringLiteral("CsvImport"), nullptr, {});
    QCOMPARE(dialogs.shown.value(2).request.directory, documents());
}

void TestCommandFolders::aFolderGoneOpensTheDocumentsAgain() {
    auto gone = std::make_unique<QTemporaryDir>();
    // The file a.pdf is never created: only its folder is remembered.
    rememberCommandFolder(QStringLiteral("AtlasPdf"), gone->filePath(QStringLiteral("a.pdf")));
    QCOMPARE(commandFolder(QStringLiteral("AtlasPdf")), gone->path());
    // Destroying the QTemporaryDir deletes the folder on disk, while the remembered entry stays
    // and now points nowhere.
    gone.reset();
    QCOMPARE(commandFolder(QStringLiteral("AtlasPdf")), documents());
}

void TestCommandFolders::aFolderNamedInAnotherScriptIsRemembered() {
    QTemporaryDir out;
    // Mixes æøå with U+82B1, which Latin-1 cannot hold, so a path stored in that encoding would
    // not come back whole.
    const QString folder = out.filePath(QStringLiteral("Bilder \u00e6\u00f8\u00e5 \u82b1"));
    QVERIFY(QDir().mkpath(folder));
    ScriptedDialogs dialogs;
    dialogs.files.enqueue(folder + QStringLiteral("/atlas.pdf"));
    QCOMPARE(saveFileFor(QStringLiteral("AtlasPdf"), nullptr, {}),
             folder + QStringLiteral("/atlas.pdf"));
    QCOMPARE(commandFolder(QStringLiteral("AtlasPdf")), folder);
}

void TestCommandFolders::cancelledRemembersNothing() {
    QTemporaryDir out;
    // A folder is remembered first so that the cancelled dialog has something it could wrongly
    // overwrite.
    rememberCommandFolder(QStringLiteral("CsvExport"), out.filePath(QStringLiteral("x.csv")));
    ScriptedDialogs dialogs;
    dialogs.files.enqueue(QString());
    QCOMPARE(saveFileFor(QStringLiteral("CsvExport"), nullptr, {}), QString());
    QCOMPARE(commandFolder(QStringLiteral("CsvExport")), out.path());
}

QTEST_MAIN(TestCommandFolders)
#include "tst_commandfolders.moc"
