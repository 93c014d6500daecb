/*
 * Runs the main window's commands for changing the data folder and emptying the atlas, and checks
 * that program values, stored settings, engine alias and table files agree afterwards, also when a
 * step fails or the user backs out. Each command test builds its own window and data module on a
 * newly reset fixture, registers the module with the context, queues the user's answers and then
 * starts the command. One test stands apart and puts the file filter through Qt's own file dialog.
 * The helpers at the end supply a writable atlas and read it through SQLite directly, so the
 * result is not judged by the engine that produced it.
 */
#include "shell/tmain1.h"

#include "app/folderatlas.h"
#include "data/datamodule.h"
#include "engine/field.h"
#include "platform/registry.h"
#include "support/files.h"
#include "support/scripteddialogs.h"
#include "support/shellfixture.h"
#include "support/storedsettings.h"
#include "support/tablerecords.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QFileSystemModel>

#include <sqlite3.h>

using namespace florasta;
using namespace florasta::shell;
using florasta::support::recordCount;
using florasta::support::ShellFixture;
using platform::Dialogs;
using platform::ScriptedDialogs;

class TstDataCommands : public QObject {
    Q_OBJECT

private slots:
    void init() { f.reset(); }

    void dataDirectoryCommand_data() {
        QTest::addColumn<QString>("chosen"); // folder below the program directory, "" to cancel
        // A null name queues no file at all, which is how the test plays a cancelled file dialog.
        QTest::addRow("Cancel on a fresh start") << QString();
        QTest::addRow("another folder") << QStringLiteral("other");
        QTest::addRow("the folder in use") << QStringLiteral("Pollen");
    }
    void dataDirectoryCommand() {
        QFETCH(QString, chosen);
        app::createEmptyAtlas(f.path(QStringLiteral("other")));
        app::createEmptyAtlas(f.path(QStringLiteral("Pollen")));
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        ScriptedDialogs dialogs;
        // Only the folder part of the queued name matters for the result: other/FLORATAB.DB leads
        // to the data directory other/.
        if (!chosen.isEmpty())
            dialogs.files.enqueue(f.path(chosen + QStringLiteral("/FLORATAB.DB")));

        main.Change1Click();
        // Unregistered before the first check, because a failing QCOMPARE returns at once and
        // destroys the module while the context lives on in the fixture.
        f.context->setDataModule(nullptr);
        QCOMPARE(dialogs.messages(), QStringList());
        // Just the file dialog: with no edit pending there is nothing to ask about, even when the
        // chosen folder is the one in use.
        QCOMPARE(dialogs.shown.size(), 1);
        const platform::FileDialogRequest &request = dialogs.shown[0].request;
        QCOMPARE(request.directory, f.values().programDir);
        QCOMPARE(request.filter, QStringLiteral("Database DB(FLORATAB.DB)|FLORATAB.DB"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("DB"));

        // A cancel leaves the path without a slash at the end, while a choice stores it with one.
        // Picking the folder in use therefore still turns Pollen into Pollen/.
        const QString expected =
            chosen.isEmpty() ? f.path(QStringLiteral("Pollen")) : f.path(chosen) + u'/';
        QCOMPARE(f.values().dataDir, expected);
        QCOMPARE(support::storedSetting(QStringLiteral("Maindatadir")), expected);
        // A session made on the spot is asked instead of f.session, so the alias has to be visible
        // beyond the session the window works with.
        QCOMPARE(engine::Session().aliasPath(QStringLiteral("Florasta")), expected);
        if (!chosen.isEmpty())
            QCOMPARE(module.Florasta().databaseName(), expected);
    }

    // Setting up the new folder fails (here: the engine configuration cannot be saved): the
    // reason is shown and the program stays on the folder it was using.
    void failedSetUpStaysOnTheFolderInUse() {
        const QString config = f.path(QStringLiteral("engine/idapi32.cfg"));
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("engine")));
        app::createEmptyAtlas(f.path(QStringLiteral("other")));
        {
            // Points the engine configuration at a file in a folder of the test's own, which can
            // be broken later without harm to anything else. The block ends the life of reg before
            // the new context is built.
            platform::Registry reg(platform::RootKey::LocalMachine);
            QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Borland\\Database Engine"), true));
            reg.writeString(QStringLiteral("CONFIGFILE01"), config);
        }
        support::storeSetting(QStringLiteral("Maindatadir"), f.path(QStringLiteral("Pollen")));
        f.newContext(f.values());
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        // Taken once everything has started normally; the four checks at the end all compare with
        // this value.
        const QString inUse = f.values().dataDir;

        // The folder is replaced by a plain file of the same name, so no path below engine can be
        // created, whatever rights the user running the test has. It happens only now because the
        // start above needs the folder.
        QVERIFY(QDir(f.path(QStringLiteral("engine"))).removeRecursively());
        f.writeFile(QStringLiteral("engine"), "a file where the folder was");
        ScriptedDialogs dialogs;
        dialogs.files.enqueue(f.path(QStringLiteral("other/Floratab.db")));
        // Triggered as an action instead of calling Change1Click, so that the failure ends as a
        // message and does not escape into the test.
        main.findChild<QAction *>(QStringLiteral("Change1"))->trigger();
        f.context->setDataModule(nullptr);

        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages()[0].contains(QStringLiteral("idapi32.cfg")),
                 qPrintable(dialogs.messages()[0]));
        // Values, alias, open table and stored setting must all still name the old folder. A
        // change undone only in part would leave at least one of them on the new one.
        QCOMPARE(f.values().dataDir, inUse);
        QCOMPARE(f.session->aliasPath(QStringLiteral("Florasta")), inUse);
        QCOMPARE(module.Florasta().databaseName(), inUse);
        QCOMPARE(support::storedSetting(QStringLiteral("Maindatadir")), inUse);
    }

    // The file dialog's one filter shows the table file however its name is spelt.
    void fileDialogFilterShowsTheTableInAnyCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addRow("as the engine writes it") << QStringLiteral("Floratab.db");
        QTest::addRow("upper case") << QStringLiteral("FLORATAB.DB");
        QTest::addRow("lower case") << QStringLiteral("floratab.db");
    }
    void fileDialogFilterShowsTheTableInAnyCase() {
        QFETCH(QString, name);
        f.writeFile(name, "table");
        // Has the same extension as the table, so a filter that went by the extension alone would
        // let it through.
        f.writeFile(QStringLiteral("other.db"), "another table");
        QFileDialog dialog;
        // A native dialog would have no Qt model or list view among its children for the searches
        // below to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(
            platform::toQtFilter(QStringLiteral("Database DB(FLORATAB.DB)|FLORATAB.DB")));
        dialog.setDirectory(f.program->path());
        auto *model = dialog.findChild<QFileSystemModel *>();
        QVERIFY(model);
        const QModelIndex dir = model->index(f.program->path());
        // QFileSystemModel reads folders in the background, so the rows turn up some time after
        // setDirectory.
        QTRY_VERIFY(model->rowCount(dir) > 0);
        auto *view = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView"));
        QVERIFY(view);
        QStringList shown;
        // The lambda rebuilds the list of visible names on every try, clearing it first so that
        // rows from an earlier state of the view do not linger. It reads the view and not the
        // model found above, since the view shows what the user would see.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                shown.clear();
                const QModelIndex root = view->rootIndex();
                for (int r = 0; r < view->model()->rowCount(root); ++r)
                    shown << view->model()->index(r, 0, root).data().toString();
                return shown.contains(name);
            }(),
            5000);
        // Only meaningful after the wait: a list that is still empty would pass this check without
        // showing anything about the filter.
        QVERIFY2(!shown.contains(QStringLiteral("other.db")), qPrintable(shown.join(u',')));
    }

    void emptyTable_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("olderBackup");
        QTest::addColumn<bool>("emptied");
        QTest::addRow("No") << int(Dialogs::Button::No) << false << false;
        QTest::addRow("Yes") << int(Dialogs::Button::Yes) << false << true;
        // The older copy must give way to the new one; the byte comparison below would fail if it
        // were kept.
        QTest::addRow("Yes over an older copy") << int(Dialogs::Button::Yes) << true << true;
    }
    void emptyTable() {
        QFETCH(int, answer);
        QFETCH(bool, olderBackup);
        QFETCH(bool, emptied);
        const QString table = placeAtlas();
        // Read before the window and the module exist, so the backup is compared with the file as
        // it was before the program touched it.
        const QByteArray atlas = support::fileBytes(table);
        if (olderBackup)
            f.writeFile(QStringLiteral("Pollen/Floratab.db.bak"), "an older copy");
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        const int records = recordCount(module.Florasta());
        // With an empty sample, emptying and not emptying would look the same.
        QVERIFY(records > 0);

        ScriptedDialogs dialogs;
        dialogs.answers.enqueue(Dialogs::Button(answer));
        main.Newdatabase1Click();
        // The question comes in every row; the second dialog is the closing message, which follows
        // only when the table was emptied.
        QCOMPARE(dialogs.shown.size(), emptied ? 2 : 1);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("ask"));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Confirm"));
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Sure?? All data will be cleared!!!"));
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Question);
        QCOMPARE(dialogs.shown[0].defaultButton, Dialogs::Button::No);

        QCOMPARE(recordCount(module.Florasta()), emptied ? 0 : records);
        QCOMPARE(module.Florasta().fieldCount(), 24); // the table and its structure stay
        // After a No the only thing left to check is that no backup has appeared.
        if (emptied) {
            QCOMPARE(support::fileBytes(table + QStringLiteral(".bak")), atlas);
            // The message says where the records went.
            QCOMPARE(dialogs.messages(),
                     QStringList{QStringLiteral("The atlas is empty now. A copy of it as it was is "
                                                "kept in %1.bak.")
                                     .arg(table)});
        } else
            QCOMPARE(QFileInfo::exists(table + QStringLiteral(".bak")), olderBackup);
        f.context->setDataModule(nullptr);
    }

    void emptyTableWithoutABackupEmptiesNothing_data() {
        QTest::addColumn<bool>("tableThere");
        QTest::addColumn<QString>("reason"); // a part of the message
        QTest::addRow("backup cannot be written") << true << QStringLiteral("Floratab.db.bak");
        // The backup is blocked in this row too, yet the reason expected is the missing table, so
        // that failure has to come first.
        QTest::addRow("table file missing") << false << QStringLiteral("Table not found");
    }
    void emptyTableWithoutABackupEmptiesNothing() {
        QFETCH(bool, tableThere);
        QFETCH(QString, reason);
        const QString table = placeAtlas();
        // A folder where the copy should go: it cannot be replaced by a file.
        QVERIFY(QDir().mkpath(table + QStringLiteral(".bak/inside")));
        if (!tableThere)
            QVERIFY(QFile::remove(table));
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        const int records = tableThere ? recordCount(module.Florasta()) : 0;
        // The count may have left the table open; the command is meant to start from a closed one.
        module.Florasta().close();

        ScriptedDialogs dialogs;
        dialogs.answers.enqueue(Dialogs::Button::Yes);
        main.findChild<QAction *>(QStringLiteral("Newdatabase1"))->trigger();
        // The question is not among the messages, so the single entry is the failure, and no word
        // of success follows it.
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages()[0].contains(reason), qPrintable(dialogs.messages()[0]));
        if (tableThere)
            QCOMPARE(recordCount(module.Florasta()), records);
        f.context->setDataModule(nullptr);
    }

    // A record left in edit state is posted before the table is closed for another folder or
    // emptied; when the post fails the user goes back (nothing else happens) or discards it.
    void pendingEditIsSettledFirst_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("value"); // "Bad" is refused by the atlas
        QTest::addColumn<int>("answer");    // to the question after a failed post
        QTest::addColumn<bool>("goesOn");
        using B = Dialogs::Button;
        // B::None means that the post succeeds and no question about it is expected, so no answer
        // is queued for one.
        QTest::addRow("change: posted") << "Change1"
                                        << "Lyng" << int(B::None) << true;
        QTest::addRow("change: refused, go back") << "Change1"
                                                  << "Bad" << int(B::Cancel) << false;
        QTest::addRow("empty: refused, go back") << "Newdatabase1"
                                                 << "Bad" << int(B::Cancel) << false;
        QTest::addRow("empty: refused, discard") << "Newdatabase1"
                                                 << "Bad" << int(B::Ok) << true;
    }
    void pendingEditIsSettledFirst() {
        QFETCH(QString, command);
        QFETCH(QString, value);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        const QString atlas = placeAtlas();
        app::createEmptyAtlas(f.path(QStringLiteral("other")));
        // Makes the atlas file itself refuse the value: an UPDATE that sets Finname to 'Bad' is
        // aborted with an error, while "Lyng" passes. The refusal thus comes when the record is
        // posted, not when the field is set.
        sql(atlas, "CREATE TRIGGER refuse BEFORE UPDATE ON Floratab WHEN NEW.Finname = 'Bad' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // The record with the lowest Lbr is the one the table is expected to stand on after open,
        // and so the one edited below.
        const QString before = sql(atlas, "SELECT Finname FROM Floratab ORDER BY Lbr LIMIT 1");
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        engine::Table &table = module.Florasta();
        table.open();
        table.edit();
        table.fieldByName(QStringLiteral("Finname"))->setAsString(value);

        ScriptedDialogs dialogs;
        // Answers are used up in the order queued: first the Yes to clearing all data, then the
        // reply about the failed post. Swapping the two would give each question the other's
        // answer.
        if (command == QLatin1String("Newdatabase1"))
            dialogs.answers.enqueue(Dialogs::Button::Yes);
        if (answer != int(Dialogs::Button::None))
            dialogs.answers.enqueue(Dialogs::Button(answer));
        // Queued in every row, though the Newdatabase1 rows have no use for a file.
        dialogs.files.enqueue(f.path(QStringLiteral("other/Floratab.db")));
        main.findChild<QAction *>(command)->trigger();
        f.context->setDataModule(nullptr);

        // Going back leaves the record in edit state with the refused value, so the user can
        // correct it; posting or discarding ends the edit.
        QCOMPARE(table.isEditing(), !goesOn);
        // The comparison stands for a count: 1 for the row that empties the table, which reports
        // where the copy is, and 0 for the other three.
        QCOMPARE(dialogs.messages().size(), command == QLatin1String("Newdatabase1") && goesOn);
        const QString stored = sql(atlas, "SELECT Finname FROM Floratab ORDER BY Lbr LIMIT 1");
        if (command == QLatin1String("Change1")) {
            // The posted value must be in the old folder's atlas, because the edit belongs to the
            // table being left.
            QCOMPARE(stored, goesOn ? value : before);
            QCOMPARE(f.values().dataDir,
                     goesOn ? f.path(QStringLiteral("other/")) : f.path(QStringLiteral("Pollen")));
        } else {
            // With no rows left the query yields a null string; after going back the first record
            // still has its name.
            QCOMPARE(stored.isEmpty(), goesOn); // emptied
        }
    }

private:
    // The first column of the statement's first row, run straight on the atlas file.
    static QString sql(const QString &file, const char *statement) {
        // Returns a null string when the file does not open, the statement fails or there is no
        // row, so callers cannot tell these apart. A statement without a result, such as CREATE
        // TRIGGER, is carried out by the single step and also returns null.
        sqlite3 *db = nullptr;
        QString first;
        if (sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK) {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(db, statement, -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                first =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            // The text belongs to the statement and is gone after this call, which is why it was
            // copied into first above. A null statement, left by a failed prepare, is allowed
            // here.
            sqlite3_finalize(stmt);
        }
        // SQLite wants the handle closed even when opening failed.
        sqlite3_close(db);
        return first;
    }

    // A copy of the sample atlas in the default data directory.
    QString placeAtlas() {
        // QVERIFY contains a bare return, which a function returning QString cannot hold, so it is
        // wrapped in a lambda called on the spot. A failure is recorded, but only the lambda is
        // left and this function goes on.
        [&] { QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("Pollen"))); }();
        const QString table = f.path(QStringLiteral("Pollen/Floratab.db"));
        [&] { QVERIFY(QFile::copy(QStringLiteral(FLORASTA_SAMPLE_ATLAS), table)); }();
        // The copy takes over the sample's permissions, which may forbid writing, while most
        // callers need to change the table.
        QFile::setPermissions(table, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return table;
    }

    ShellFixture f;
};

QTEST_MAIN(TstDataCommands)
#include "tst_datacommands.moc"
