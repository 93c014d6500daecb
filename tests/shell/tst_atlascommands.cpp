/*
 * Triggers the main window's atlas commands through their actions, with scripted answers in place
 * of real dialogs, and checks the dialogs shown, the atlas files, the folder in use and the window
 * title. The usual order is to place an atlas in the program directory, build the main window,
 * hand the context a data module on the same session, queue the answers and only then trigger the
 * command. Expected counts and names are mostly read from the atlas file through SQLite, so they
 * do not come from the code under test.
 */
#include "shell/tmain1.h"

#include "app/folderatlas.h"
#include "data/datamodule.h"
#include "engine/field.h"
#include "engine/session.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "records/tpollen.h"
#include "support/scripteddialogs.h"
#include "support/shellfixture.h"
#include "support/storedsettings.h"
#include "support/widgets.h"

#include <QAction>
#include <QListView>
#include <QtTest>

#include <sqlite3.h>

using namespace florasta;
using namespace florasta::shell;
using florasta::support::child;
using florasta::support::ShellFixture;
using platform::Dialogs;
using platform::ScriptedDialogs;

namespace {

// Every row of the statement's first column, run straight on the atlas file.
QStringList sql(const QString &file, const QString &statement) {
    sqlite3 *db = nullptr;
    QStringList rows;
    // A missing file is no failure here: SQLite opens it as a new database, and a SELECT on it
    // then fails to prepare for lack of the table.
    if (sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                rows << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        }
        // The statement has to go before the connection, since sqlite3_close refuses while one is
        // open. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// cleanPath drops a closing slash, so "x/Pollen/" from dataDir and "x/Pollen" from a test give the
// same text.
QString native(const QString &dir) {
    return QDir::toNativeSeparators(QDir::cleanPath(dir));
}

} // namespace

class TstAtlasCommands : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row too, not just once for each test function.
    void init() { f.reset(); }

    void newAtlas_data() {
        QTest::addColumn<QString>("folder"); // "missing", "empty" or "atlas" (the sample)
        QTest::addColumn<bool>("yes");       // the answer to "switch to it?"
        QTest::addRow("into an empty folder, switched to") << "empty" << true;
        QTest::addRow("into a missing folder, not switched to") << "missing" << false;
        QTest::addRow("a folder holding an atlas is left alone, switched to") << "atlas" << true;
        QTest::addRow("a folder holding an atlas is left alone, stays") << "atlas" << false;
    }
    // The folder must hold an atlas afterwards whatever the answer; the answer decides only
    // whether the program moves to it. That is why dataDir, the stored setting and the title
    // depend on "yes" while holdsAtlas does not.
    void newAtlas() {
        QFETCH(QString, folder);
        QFETCH(bool, yes);
        const QString inUse = placeSample(QStringLiteral("Pollen"));
        // The space and the letters outside ASCII take the path through the file system, SQLite,
        // the setting and the title.
        const QString dir = f.path(QStringLiteral("New atlas æø"));
        QByteArray before;
        // In the "missing" row the folder is not made here, so the command has to make it.
        if (folder == QLatin1String("empty"))
            QVERIFY(QDir().mkpath(dir));
        // The bytes are taken before the command runs, to show later that an atlas already there
        // was not written to.
        if (folder == QLatin1String("atlas"))
            before = fileBytes(placeSample(QStringLiteral("New atlas æø")));
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        // Read after the window is built, so that it is the folder in force just before the
        // command.
        const QString previous = f.values().dataDir;
        ScriptedDialogs dialogs;
        dialogs.files.enqueue(dir);
        dialogs.answers.enqueue(yes ? Dialogs::Button::Yes : Dialogs::Button::No);

        main.findChild<QAction *>(QStringLiteral("NewAtlas1"))->trigger();

        // A question is not counted among the messages: this list is empty although the switch
        // question was shown.
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("directory"));
        QCOMPARE(dialogs.shown[0].title, lang::text(lang::Added::NewAtlasFolderTitle));
        const lang::Added question = folder == QLatin1String("atlas")
                                         ? lang::Added::FolderHoldsAtlasSwitch
                                         : lang::Added::NewAtlasSwitch;
        QCOMPARE(dialogs.shown[1].text, lang::text(question).arg(QDir::toNativeSeparators(dir)));
        const QString file = dir + QStringLiteral("/Floratab.db");
        if (folder == QLatin1String("atlas"))
            QCOMPARE(fileBytes(file), before); // never made anew
        QVERIFY(app::holdsAtlas(dir));
        // dataDir carries a closing slash, which the folder handed to the dialog does not have.
        QCOMPARE(f.values().dataDir, yes ? dir + u'/' : previous);
        QCOMPARE(support::storedSetting(QStringLiteral("Maindatadir")),
                 yes ? dir + u'/' : QStringLiteral("<absent>"));
        // Switching to the existing atlas gives the sample's count in the new folder, and
        // switching to a new one gives "0 plants". After No the count is still that of the atlas
        // in use.
        const QString count = folder == QLatin1String("atlas") && yes
                                  ? sampleCountText(file)
                                  : (yes ? QStringLiteral("0 plants") : sampleCountText(inUse));
        // The title may be brought up to date only after the command has returned, so the
        // comparison is tried again while events run.
        QTRY_COMPARE(
            main.windowTitle(),
            QStringLiteral("Florasta 2.0 - %1 (%2)").arg(native(yes ? dir : previous), count));
        if (yes) {
            // The program works on it: the new atlas opens as any other.
            module.openFlorasta();
            // The module was built before the switch, so this shows that it opens the table in the
            // new folder and not in the one it started with.
            QCOMPARE(module.Florasta().databaseName(), dir + u'/');
        }
        // The context outlives the module, which is destroyed at the end of this function, so the
        // pointer has to be taken out first.
        f.context->setDataModule(nullptr);
    }

    // With nothing queued the directory dialog counts as cancelled. A count of one shows that no
    // question follows it.
    void newAtlasCancelledMakesNothing() {
        TMain1 main(*f.context);
        ScriptedDialogs dialogs;
        main.findChild<QAction *>(QStringLiteral("NewAtlas1"))->trigger();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("directory"));
    }

    void changeToAFolderWithoutAnAtlas_data() {
        QTest::addColumn<bool>("yes"); // the answer to "make one there?"
        QTest::addRow("one is made and used") << true;
        QTest::addRow("declined: nothing made, nothing changed") << false;
    }
    void changeToAFolderWithoutAnAtlas() {
        QFETCH(bool, yes);
        placeSample(QStringLiteral("Pollen"));
        const QString dir = f.path(QStringLiteral("bare"));
        QVERIFY(QDir().mkpath(dir));
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        const QString previous = f.values().dataDir;
        ScriptedDialogs dialogs;
        // No such file exists; the command has to go by the folder part of the name.
        dialogs.files.enqueue(dir + QStringLiteral("/FLORATAB.DB"));
        dialogs.answers.enqueue(yes ? Dialogs::Button::Yes : Dialogs::Button::No);

        main.findChild<QAction *>(QStringLiteral("Change1"))->trigger();
        // Done before the checks, because a failing QCOMPARE leaves the function at once.
        f.context->setDataModule(nullptr);

        QCOMPARE(dialogs.messages(), QStringList()); // no "File not found"
        QVERIFY(!dialogs.shown[0].request.mustExist);
        QCOMPARE(dialogs.shown.size(), 2);
        // Here the question names the folder with its closing slash, unlike the one asked for a
        // new atlas.
        QCOMPARE(dialogs.shown[1].text, lang::text(lang::Added::FolderWithoutAtlasMake)
                                            .arg(QDir::toNativeSeparators(dir + u'/')));
        QCOMPARE(app::holdsAtlas(dir), yes);
        QCOMPARE(f.values().dataDir, yes ? dir + u'/' : previous);
    }

    // The title names the folder and the count in the language in force, after the start and
    // after each command that switches or empties the atlas.
    void titleFollowsEverySwitch_data() {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("many");
        QTest::addRow("English") << "44"
                                 << "1 plant"
                                 << "%1 plants";
        QTest::addRow("Danish") << "45"
                                << "1 plante"
                                << "%1 planter";
    }
    // Goes through the sample, an atlas with one plant, the same atlas emptied and a newly made
    // one, in that order. Each step waits for its title before the next begins, so a late update
    // cannot be taken for the next one.
    void titleFollowsEverySwitch() {
        QFETCH(QString, country);
        QFETCH(QString, one);
        QFETCH(QString, many);
        f.copyLanguageFile("Wlang32.44");
        f.copyLanguageFile("Wlang32.45");
        f.values().systemCountryCode = country;
        const QString sample = placeSample(QStringLiteral("Pollen"));
        const QString single = f.path(QStringLiteral("single"));
        app::createEmptyAtlas(single);
        // The plant is put in straight through SQLite, so that the singular form comes up without
        // using the program's own record entry.
        sql(single + QStringLiteral("/Floratab.db"),
            QStringLiteral("INSERT INTO Floratab (plant) VALUES ('Heather')"));
        const QString samples = sql(sample, QStringLiteral("SELECT count(*) FROM Floratab"))[0];
        const auto title = [](const QString &dir, const QString &count) {
            return QStringLiteral("Florasta 2.0 - %1 (%2)").arg(native(dir), count);
        };

        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        // The title after the start is checked as well, so the window is really shown here.
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTRY_COMPARE(main.windowTitle(),
                     title(f.path(QStringLiteral("Pollen")), many.arg(samples)));

        ScriptedDialogs dialogs;
        // No answer is queued for this step: the chosen folder holds an atlas, so there is nothing
        // to ask.
        dialogs.files.enqueue(single + QStringLiteral("/Floratab.db"));
        main.findChild<QAction *>(QStringLiteral("Change1"))->trigger();
        QTRY_COMPARE(main.windowTitle(), title(single, one));

        dialogs.answers.enqueue(Dialogs::Button::Yes);
        main.findChild<QAction *>(QStringLiteral("Newdatabase1"))->trigger();
        QTRY_COMPARE(main.windowTitle(), title(single, many.arg(0)));

        dialogs.files.enqueue(f.path(QStringLiteral("made")));
        dialogs.answers.enqueue(Dialogs::Button::Yes);
        main.findChild<QAction *>(QStringLiteral("NewAtlas1"))->trigger();
        QTRY_COMPARE(main.windowTitle(), title(f.path(QStringLiteral("made")), many.arg(0)));
        f.context->setDataModule(nullptr);
        QCOMPARE(dialogs.messages().size(), 1); // the emptying's report
    }

    // Plants added in the record window count once it closes.
    void titleFollowsRecordsAddedInTheRecordWindow() {
        placeSample(QStringLiteral("Pollen"));
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        main.show();
        // Waits for the first count, so that the later change can only come from the record added
        // below.
        QTRY_VERIFY(main.windowTitle().endsWith(QStringLiteral(" plants)")));
        module.openFlorasta();
        const qint64 before = module.Florasta().recordCount();
        ScriptedDialogs dialogs;
        // Stands in for the user's work in the record window: the hook runs while the command
        // waits for the dialog, and the new record is posted before it returns.
        dialogs.modal = [&](QDialog *) {
            engine::Table &table = module.Florasta();
            table.append();
            table.fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Sainfoin"));
            table.post();
            return 0;
        };
        main.findChild<QAction *>(QStringLiteral("Edit1"))->trigger();
        QTRY_VERIFY2(main.windowTitle().endsWith(QStringLiteral("(%1 plants)").arg(before + 1)),
                     qPrintable(main.windowTitle()));
        f.context->setDataModule(nullptr);
    }

    // A shared atlas is named by its alias and its server, at once and whether or not the server
    // answers.
    void titleNamesTheSharedAtlas_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("place");
        QTest::addRow("a server by name") << "db.invalid"
                                          << "Club on db.invalid";
        QTest::addRow("a socket on this computer") << "/nonexistent-socket-folder"
                                                   << "Club on this computer";
    }
    // Neither host can be reached: names under .invalid never resolve, and the socket folder does
    // not exist. The title therefore has to come from the alias alone.
    void titleNamesTheSharedAtlas() {
        QFETCH(QString, host);
        QFETCH(QString, place);
        f.session->setConfigMode(engine::Session::AllModes);
        f.session->addServerAlias(QStringLiteral("Club"), host, QStringLiteral("1"),
                                  QStringLiteral("club"), {});
        // Alias and setting are stored before the window is built, because building it takes the
        // setting over into sharedAtlas.
        f.session->saveConfigFile();
        support::storeSetting(QStringLiteral("SharedAtlas"), QStringLiteral("Club"));
        TMain1 main(*f.context);
        QCOMPARE(f.values().sharedAtlas, QStringLiteral("Club"));
        // Called directly and compared without waiting: the name must be there at once, with no
        // count after it.
        main.FormShow();
        QCOMPARE(main.windowTitle(), QStringLiteral("Florasta 2.0 - ") + place);
    }

    void allPlantsOpensTheRecordWindowWithEveryPlant() {
        const QString sample = placeSample(QStringLiteral("Pollen"));
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        ScriptedDialogs dialogs;
        QStringList listed;
        QString shown;
        bool listVisible = false;
        // Reads the list and the current record while the record window counts as open. Other
        // dialogs are passed over.
        dialogs.modal = [&](QDialog *dialog) {
            auto *record = qobject_cast<records::TPollen *>(dialog);
            if (!record)
                return 0;
            auto *list = child<QListView>(*record, "ListBox10");
            // isHidden() asks whether the list itself was hidden. isVisible() would also be false
            // if just the dialog around it were not shown.
            listVisible = !list->isHidden();
            for (int row = 0; row < list->model()->rowCount(); ++row)
                listed << list->model()->index(row, 0).data().toString();
            shown = module.Florasta().fieldByName(QStringLiteral("plant"))->asString();
            return 0;
        };
        main.findChild<QAction *>(QStringLiteral("AllPlants1"))->trigger();
        f.context->setDataModule(nullptr);
        QCOMPARE(dialogs.messages(), QStringList());
        QVERIFY(listVisible);
        // Plants of the same name are listed once for each record, with Lbr settling their order.
        QCOMPARE(listed, sql(sample, QStringLiteral("SELECT coalesce(plant, '') FROM Floratab "
                                                    "ORDER BY plant, Lbr")));
        QVERIFY(listed.contains(shown));
    }

    void allPlantsOfAnEmptyAtlasSaysSo() {
        app::createEmptyAtlas(f.path(QStringLiteral("Pollen")));
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        ScriptedDialogs dialogs;
        int windows = 0;
        // Counts the dialog, then returns 0. The message about the empty atlas does not come
        // through this hook, so the count stays 0.
        dialogs.modal = [&](QDialog *) { return ++windows, 0; };
        main.findChild<QAction *>(QStringLiteral("AllPlants1"))->trigger();
        f.context->setDataModule(nullptr);
        QCOMPARE(windows, 0);
        QCOMPARE(dialogs.messages(), QStringList{lang::text(lang::Added::AtlasHoldsNoPlant)});
    }

private:
    // A copy of the sample atlas in `folder` of the program directory; returns the file.
    QString placeSample(const QString &folder) {
        // QVERIFY holds a bare return, which a function returning QString does not allow, hence
        // the lambda. A failure is recorded, but this function goes on.
        [&] { QVERIFY(QDir(f.program->path()).mkpath(folder)); }();
        const QString table = f.path(folder + QStringLiteral("/Floratab.db"));
        [&] { QVERIFY(QFile::copy(QStringLiteral(FLORASTA_SAMPLE_ATLAS), table)); }();
        // The copy takes over the sample's permissions. Were those read-only, the tests that add
        // or delete plants could not write to it.
        QFile::setPermissions(table, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return table;
    }
    static QByteArray fileBytes(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString sampleCountText(const QString &file) {
        // value(0) gives an empty string when the query returned no row, where [0] would be out of
        // range.
        return QStringLiteral("%1 plants")
            .arg(sql(file, QStringLiteral("SELECT count(*) FROM Floratab")).value(0));
    }

    ShellFixture f;
};

QTEST_MAIN(TstAtlasCommands)
#include "tst_atlascommands.moc"
