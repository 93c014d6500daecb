/*
 * Drives the main window's CSV export and import actions against a fresh copy of the sample atlas
 * and checks the dialogs shown, the files written and the record count. Window, data module and
 * atlas copy are made anew before each test function and each data row, and hang together through
 * the context. A ScriptedDialogs on the test's stack stands in for the user: file names and a
 * callback for modal dialogs are set first, then the action is triggered, then the recorded
 * dialogs are compared with what was expected.
 */
#include "shell/tmain1.h"

#include "data/datamodule.h"
#include "support/files.h"
#include "support/scripteddialogs.h"
#include "support/shellfixture.h"
#include "support/tablerecords.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

using namespace florasta;
using namespace florasta::shell;
using florasta::support::fileBytes;
using florasta::support::recordCount;
using florasta::support::ShellFixture;
using platform::ScriptedDialogs;

// The main window's CSV commands: the file and choices asked for, the work done on the data
// folder's atlas, and the outcome said.
class TstCsvCommands : public QObject {
    Q_OBJECT

private slots:
    void init() {
        f.reset();
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("Pollen")));
        table = f.path(QStringLiteral("Pollen/Floratab.db"));
        QVERIFY(QFile::copy(QStringLiteral(FLORASTA_SAMPLE_ATLAS), table));
        // QFile::copy carries the permissions of the source over, so a read-only sample would
        // otherwise give a table that the import cannot write to.
        QFile::setPermissions(table, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        main = std::make_unique<TMain1>(*f.context);
        module = std::make_unique<data::TDataModule1>(*f.session);
        f.context->setDataModule(module.get());
    }
    void cleanup() {
        // The context holds a plain pointer to the module, so it is cleared before the module is
        // destroyed.
        f.context->setDataModule(nullptr);
        module.reset();
        main.reset();
    }

    void itemsFollowTheFileMenusOwn() {
        auto *file = main->findChild<QMenu *>(QStringLiteral("File1"));
        QStringList names;
        // A separator counts as "-", so the comparison covers the grouping and the order of the
        // items as well as their presence.
        for (QAction *action : file->actions())
            names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        QCOMPARE(names, QStringList({"Exit1", "-", "ExportCsv1", "ImportCsv1", "ImportLegacy1",
                                     "PrintAtlas1", "OpenMicrograph1"}));
        QCOMPARE(support::caption(*main, "ExportCsv1"), QStringLiteral("E&xport to CSV..."));
        QCOMPARE(support::caption(*main, "PrintAtlas1"), QStringLiteral("Print &atlas..."));
    }

    void exportChoices_data() {
        QTest::addColumn<bool>("spreadsheets");
        QTest::addColumn<bool>("pictures");
        QTest::addRow("for spreadsheets") << true << false;
        QTest::addRow("plain, with pictures") << false << true;
    }
    void exportChoices() {
        QFETCH(bool, spreadsheets);
        QFETCH(bool, pictures);
        const int records = recordCount(module->Florasta());
        ScriptedDialogs dialogs;
        const QString csv = f.path(QStringLiteral("out/atlas.csv"));
        QDir().mkpath(f.path(QStringLiteral("out")));
        // This answers the save dialog; the callback below answers the dialog with the two check
        // boxes.
        dialogs.files.enqueue(csv);
        // Both boxes are set explicitly, so neither row depends on the state in which the dialog
        // opens them.
        dialogs.modal = [&](QDialog *dialog) {
            dialog->findChild<QCheckBox *>(QStringLiteral("ForSpreadsheets"))
                ->setChecked(spreadsheets);
            dialog->findChild<QCheckBox *>(QStringLiteral("WithPictures"))->setChecked(pictures);
            return int(QDialog::Accepted);
        };
        trigger("ExportCsv1");

        // value(0) gives an empty entry when no dialog was shown, so the comparison fails instead
        // of reading past the end of the list.
        QCOMPARE(dialogs.shown.value(0).kind, QStringLiteral("saveFile"));
        // The user's documents, not the program's own data folder.
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(dialogs.shown.value(0).request.directory,
                 QFileInfo(documents).isDir() ? documents : QDir::homePath());
        // The picture count is 0 in both rows: asking for pictures adds the column and the folder
        // checked below, but no picture file is written for this atlas.
        QCOMPARE(
            dialogs.messages(),
            QStringList{
                QStringLiteral("Written to %1 - records: %2, pictures: 0.").arg(csv).arg(records)});
        const QByteArray written = fileBytes(csv);
        // The three bytes are the UTF-8 byte order mark, expected in the row for spreadsheets and
        // absent from the plain one.
        QCOMPARE(written.startsWith("\xEF\xBB\xBF"), spreadsheets);
        QVERIFY(written.contains("Lbr,plant,Botname,"));
        QCOMPARE(written.contains(",PlantPic,"), pictures);
        QCOMPARE(QFileInfo(f.path(QStringLiteral("out/atlas-pictures"))).isDir(), pictures);
    }

    void exportChoicesCancelled() {
        ScriptedDialogs dialogs;
        // A file name is ready, so an export that ignored the rejected choices would leave
        // atlas.csv behind and be noticed.
        dialogs.files.enqueue(f.path(QStringLiteral("atlas.csv")));
        dialogs.modal = [](QDialog *) { return int(QDialog::Rejected); };
        trigger("ExportCsv1");
        QVERIFY(dialogs.messages().isEmpty());
        QVERIFY(!QFile::exists(f.path(QStringLiteral("atlas.csv"))));
    }

    void importAddsAllOrNothing_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("message");
        QTest::addRow("two records") << QByteArray("plant,Pollenplant\nLime,1\nHazel,0\n") << 2
                                     << "Added to the atlas - records: 2, pictures: 0.";
        QTest::addRow("a fault on the last line")
            << QByteArray("plant,Pollenplant\nLime,1\nHazel,perhaps\n") << 0
            << "in.csv:3: Pollenplant must be 1, 0, true, false or empty";
    }
    void importAddsAllOrNothing() {
        QFETCH(QByteArray, csv);
        QFETCH(int, added);
        QFETCH(QString, message);
        const int records = recordCount(module->Florasta());
        f.writeFile(QStringLiteral("in.csv"), csv);
        ScriptedDialogs dialogs;
        dialogs.files.enqueue(f.path(QStringLiteral("in.csv")));
        trigger("ImportCsv1");

        QCOMPARE(dialogs.shown.value(0).kind, QStringLiteral("openFile"));
        QVERIFY2(dialogs.messages().join('\n').contains(message),
                 qPrintable(dialogs.messages().join('\n')));
        // The open table shows the new records at once.
        QCOMPARE(recordCount(module->Florasta()), records + added);
    }

private:
    // As the menu runs it: inside the error boundary, which reports a failure.
    void trigger(const char *item) {
        main->findChild<QAction *>(QLatin1StringView(item))->trigger();
    }

    // Declared first and so destroyed last, after the window and the module that are built on it.
    ShellFixture f;
    QString table;
    std::unique_ptr<TMain1> main;
    std::unique_ptr<data::TDataModule1> module;
};

QTEST_MAIN(TstCsvCommands)
#include "tst_csvcommands.moc"
