/*
 * Drives the legacy import from the main window's menu with scripted dialogs in place of real
 * ones. Before each test, and each data row, init() resets the shell fixture, writes an old table
 * of three records and builds a window and a data module on the fixture's context and session. A
 * test queues the files and answers the dialogs will give, triggers the menu action, and then
 * compares the dialogs shown, the files on disk and the data folder in the settings.
 */
#include "shell/tmain1.h"

#include "data/datamodule.h"
#include "paradoxfixture.h"
#include "support/scripteddialogs.h"
#include "support/shellfixture.h"

#include <QAction>
#include <QMenu>

using namespace florasta;
using namespace florasta::testing;
using florasta::support::ShellFixture;
using platform::Dialogs;
using platform::ScriptedDialogs;

// The main window's legacy import: the old table and the new folder asked for, the report, and
// the data folder moved to the new atlas when the user wants it.
class TstLegacyCommand : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Comes first because the paths, the window and the data module below are all taken from
        // the fresh fixture.
        f.reset();
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("old")));
        old = f.path(QStringLiteral("old/Floratab.db"));
        const QList<ParadoxColumn> fields = oldPollenFields();
        QList<ParadoxRow> rows;
        for (int i = 1; i <= 3; ++i) {
            ParadoxRow row = emptyRow(fields);
            row[fieldIndex(fields, "Lbr")] = i;
            row[fieldIndex(fields, "plant")] = QByteArray("Lime");
            rows << row;
        }
        QVERIFY(writeParadoxTable(old, fields, rows));
        main = std::make_unique<shell::TMain1>(*f.context);
        module = std::make_unique<data::TDataModule1>(*f.session);
        // The context gets a bare pointer; the module stays owned by this class.
        f.context->setDataModule(module.get());
    }
    void cleanup() {
        // The context has to let go of the module before it is destroyed, or it would be left with
        // a dangling pointer. Both objects go before the next init() resets the fixture they were
        // built on.
        f.context->setDataModule(nullptr);
        module.reset();
        main.reset();
    }

    void itemFollowsTheCsvImport() {
        auto *file = main->findChild<QMenu *>(QStringLiteral("File1"));
        QStringList names;
        for (QAction *action : file->actions())
            names << action->objectName();
        // The other import's neighbour, after the items the File menu had before.
        QCOMPARE(names.indexOf(QStringLiteral("ImportLegacy1")),
                 names.indexOf(QStringLiteral("ImportCsv1")) + 1);
        QCOMPARE(support::caption(*main, "ImportLegacy1"),
                 QStringLiteral("Import &legacy atlas..."));
    }

    void importedThenMaybeUsed_data() {
        QTest::addColumn<Dialogs::Button>("answer");
        QTest::addRow("used at once") << Dialogs::Button::Yes;
        QTest::addRow("kept for later") << Dialogs::Button::No;
    }
    void importedThenMaybeUsed() {
        QFETCH(Dialogs::Button, answer);
        // Kept from before the import, since the answer No must leave exactly this folder in the
        // settings.
        const QString before = f.values().dataDir;
        const QString folder = f.path(QStringLiteral("new"));
        ScriptedDialogs dialogs;
        // Taken in the order the dialogs appear: first the old table for the file dialog, then the
        // new folder for the directory dialog.
        dialogs.files << old << folder;
        dialogs.answers << answer;
        trigger();

        // value() gives a default entry when fewer dialogs were shown, so the comparison fails
        // instead of reading past the end.
        QCOMPARE(dialogs.shown.value(0).kind, QStringLiteral("openFile"));
        QCOMPARE(dialogs.shown.value(0).request.title,
                 QStringLiteral("Choose the old atlas table (Floratab.db)"));
        QCOMPARE(dialogs.shown.value(1).kind, QStringLiteral("directory"));
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("Imported into %1 - records: 3, pictures: 0.")
                                 .arg(folder + QStringLiteral("/Floratab.db"))});
        QCOMPARE(dialogs.shown.last().kind, QStringLiteral("ask"));
        QCOMPARE(dialogs.shown.last().text,
                 QStringLiteral("Use the new atlas in %1 now?").arg(folder));
        QVERIFY(QFile::exists(folder + QStringLiteral("/Floratab.db")));
        // After Yes the setting holds the folder with a slash at its end, although the dialog gave
        // it without one.
        QCOMPARE(f.values().dataDir, answer == Dialogs::Button::Yes ? folder + u'/' : before);
    }

    void folderWithAnAtlasAskedAgain() {
        const QString taken = f.path(QStringLiteral("taken"));
        QVERIFY(QDir().mkpath(taken));
        // The name alone marks the folder as taken; the content is no real atlas, only bytes to
        // recognise later.
        support::writeFile(taken + QStringLiteral("/Floratab.db"), "an atlas");
        ScriptedDialogs dialogs;
        dialogs.files << old << taken; // then the folder dialog is cancelled
        trigger();
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("%1 holds an atlas already. Choose another folder for "
                                            "the imported atlas.")
                                 .arg(taken)});
        // The last dialog is a folder dialog again: after the message the user is asked once more,
        // and with nothing left in the queue the command ends there.
        QCOMPARE(dialogs.shown.last().kind, QStringLiteral("directory"));
        QCOMPARE(support::fileBytes(taken + QStringLiteral("/Floratab.db")),
                 QByteArray("an atlas"));
    }

    void damagedTableReported() {
        // The cut falls inside the table's data, so the failure comes up during the import, after
        // both dialogs have been answered.
        QVERIFY(QFile::resize(old, 3000));
        ScriptedDialogs dialogs;
        dialogs.files << old << f.path(QStringLiteral("new"));
        trigger();
        QVERIFY2(dialogs.messages().join('\n').contains("the file is cut short"),
                 qPrintable(dialogs.messages().join('\n')));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("new/Floratab.db"))));
    }

private:
    // As the menu runs it: inside the error boundary, which reports a failure.
    void trigger() { main->findChild<QAction *>(QStringLiteral("ImportLegacy1"))->trigger(); }

    ShellFixture f;
    QString old;
    std::unique_ptr<shell::TMain1> main;
    std::unique_ptr<data::TDataModule1> module;
};

QTEST_MAIN(TstLegacyCommand)
#include "tst_legacycommand.moc"
