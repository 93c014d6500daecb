/*
 * Builds the program's main window on a prepared fixture and checks what a start reads, stores and
 * reports. Much of the behaviour under test runs in the TMain1 constructor, so a test usually sets
 * up registry values, files or run values first and creates the window afterwards. Results are
 * then read from captions, run values, recorded dialog messages or a fresh engine session. Tests
 * that redirect the engine's configuration file also need a new context before the window, and a
 * data module handed to the context is taken back before the test ends.
 */
#include "shell/tmain1.h"

#include "app/programcontext.h"

#include "data/datamodule.h"
#include "data/pollenschema.h"
#include "engine/field.h"
#include "engine/session.h"
#include "engine/table.h"

#include "platform/registry.h"
#include "support/files.h"
#include "support/scripteddialogs.h"
#include "support/shellfixture.h"
#include "support/storedsettings.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

using namespace florasta;
using namespace florasta::shell;
using platform::Registry;
using platform::RootKey;

using support::caption;
using support::helpWindow;

class TstMain1 : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every row of a data-driven
    // one, so an alias or setting made for one row is not carried into the next.
    void init() { f.reset(); }

    // With nothing stored and no language files copied, the start falls back to defaults built on
    // programDir. That string already ends in a separator, since the expected paths append names
    // to it directly.
    void firstStartOnAnEmptyStore() {
        // Created ahead of the window, because messages raised inside the constructor have to be
        // recorded as well.
        platform::ScriptedDialogs dialogs;
        TMain1 main(*f.context);
        QCOMPARE(values().picturePath, values().programDir + QStringLiteral("plantpicktures"));
        QCOMPARE(values().plantField, QStringLiteral("Plant"));
        QCOMPARE(values().dataDir, values().programDir + QStringLiteral("Pollen"));
        QCOMPARE(values().helpFile, values().programDir + QStringLiteral("help/pollen.hlp"));
        QCOMPARE(values().countryCode, QStringLiteral("44"));
        QCOMPARE(caption(main, "Edit1"),
                 QStringLiteral("Double click for editing of the actual note"));
        QCOMPARE(support::storedSetting(QStringLiteral("LangFile")), QStringLiteral("<absent>"));
        QCOMPARE(dialogs.messages(), QStringList());
    }

    // Stored values win over the defaults. Directories are taken as stored, trailing separator
    // included, but the plant field is cut to ten characters: "BotnameAndMore" has 14 and comes
    // back as "BotnameAnd".
    void storedSettingsAreRead() {
        support::storeSetting(QStringLiteral("PlantField"), QStringLiteral("BotnameAndMore"));
        support::storeSetting(QStringLiteral("Maindatadir"), QStringLiteral("/srv/atlas/"));
        support::storeSetting(QStringLiteral("Picpath"), QStringLiteral("/srv/pictures/"));
        TMain1 main(*f.context);
        QCOMPARE(values().plantField, QStringLiteral("BotnameAnd"));
        QCOMPARE(values().dataDir, QStringLiteral("/srv/atlas/"));
        QCOMPARE(values().picturePath, QStringLiteral("/srv/pictures/"));
    }

    // With no LangFile stored, the system's country code picks the file by its suffix, so 45 leads
    // to Wlang32.45. The start then writes both the path and the code to the settings.
    void danishSystemPicksTheDanishFile() {
        copyLanguageFiles();
        values().systemCountryCode = QStringLiteral("45");
        TMain1 main(*f.context);

        QCOMPARE(support::storedSetting(QStringLiteral("LangFile")),
                 values().programDir + QStringLiteral("Wlang32.45"));
        QCOMPARE(support::storedSetting(QStringLiteral("Country")), QStringLiteral("45"));
        QCOMPARE(values().countryCode, QStringLiteral("45"));
        QCOMPARE(caption(main, "File1"), f.context->languageTable().row(2));
        QCOMPARE(f.context->languageTable().row(0), QStringLiteral("Dansk"));
        // The comparison with row 2 would also pass if that row held the English word; this one
        // proves that the caption changed.
        QVERIFY(caption(main, "File1") != QStringLiteral("File"));
    }

    // Two kinds of row share the columns. "File1" carries table row 2 and an empty text, while
    // "Exit2" carries -1 and "E&xit", which must show even with the Danish file loaded.
    void translatedItemsFollowTheTableAndFixedOnesStay_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("row"); // -1: a fixed caption
        QTest::addColumn<QString>("fixed");
        const std::pair<const char *, int> translated[] = {
            {"File1", 2},         {"Exit1", 4},          {"database1", 39}, {"Help1", 155},
            {"Search1", 124},     {"Edit1", 111},        {"Language1", 76}, {"Config1", 74},
            {"Plantfield1", 380}, {"Picturepath1", 379},
        };
        for (const auto &[item, row] : translated)
            QTest::addRow("%s", item) << QString::fromLatin1(item) << row << QString();
        const std::pair<const char *, const char *> fixed[] = {
            {"Change1", "Change"},      {"Newdatabase1", "New database Start"},
            {"Contents1", "&Contents"}, {"About1", "&About Florast"},
            {"Exit2", "E&xit"},
        };
        for (const auto &[item, text] : fixed)
            QTest::addRow("%s", item) << QString::fromLatin1(item) << -1 << QString::fromUtf8(text);
    }
    // The stored setting names the language file here, not the country code. Expected captions
    // come from the loaded table itself, so new wording in the file does not break the test.
    void translatedItemsFollowTheTableAndFixedOnesStay() {
        QFETCH(QString, item);
        QFETCH(int, row);
        QFETCH(QString, fixed);
        copyLanguageFiles();
        support::storeSetting(QStringLiteral("LangFile"),
                              values().programDir + QStringLiteral("Wlang32.45"));
        TMain1 main(*f.context);
        const QString shown = caption(main, item.toLatin1().constData());
        if (row < 0) {
            QCOMPARE(shown, fixed);
        } else {
            QCOMPARE(shown, f.context->languageTable().row(row));
            QVERIFY(!shown.startsWith(u'#')); // a placeholder row would mean a wrong tag
        }
    }

    // A directory bearing the language file's name exists but cannot be read as a file. The start
    // must say so once and keep the built-in English captions.
    void unreadableLanguageFileIsReportedAndEnglishStays() {
        platform::ScriptedDialogs dialogs;
        QVERIFY(QDir(f.program->path()).mkdir(QStringLiteral("Wlang32.45"))); // exists, unreadable
        support::storeSetting(QStringLiteral("LangFile"),
                              values().programDir + QStringLiteral("Wlang32.45"));
        TMain1 main(*f.context);
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Language support Failed.")});
        QCOMPARE(caption(main, "File1"), QStringLiteral("File"));
    }

    // A registry file that cannot be parsed must neither stop the start nor be overwritten: one
    // message names it, the default plant field applies, and its bytes stay the same.
    void brokenRegistryFileIsReportedAndKept() {
        platform::ScriptedDialogs dialogs;
        QDir().mkpath(platform::registryDirectory());
        const QString file =
            platform::registryDirectory() + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
        const QByteArray broken("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\"Broken\r\n");
        support::writeFile(file, broken);
        // A start that finds language files may store its choice, as the Danish test shows. With
        // them present the program can have a reason to write, which gives the byte comparison
        // below its point.
        copyLanguageFiles();

        TMain1 main(*f.context);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.messages()[0].contains(file));
        QCOMPARE(values().plantField, QStringLiteral("Plant"));
        QCOMPARE(support::fileBytes(file), broken);
    }

    void aliasFollowsTheDataDirectory_data() {
        QTest::addColumn<QString>("existingAlias"); // path of an alias made before; "" for none
        QTest::addColumn<QString>("dataDir");       // stored "Maindatadir"; "" for the default
        QTest::addRow("first start") << QString() << QString();
        QTest::addRow("alias pointing elsewhere") << QStringLiteral("/old/atlas") << QString();
        QTest::addRow("chosen directory with separator")
            << QStringLiteral("/old/atlas") << QStringLiteral("/srv/atlas/");
    }
    // Whatever alias was saved before, the start points it at the data directory in use and saves
    // it. In the second row "/old/atlas" gives way to programDir plus "Pollen", in the third to
    // "/srv/atlas/".
    void aliasFollowsTheDataDirectory() {
        QFETCH(QString, existingAlias);
        QFETCH(QString, dataDir);
        if (!existingAlias.isEmpty()) {
            engine::Session before;
            before.addStandardAlias(QStringLiteral("Florasta"), existingAlias);
            before.saveConfigFile();
        }
        if (!dataDir.isEmpty())
            support::storeSetting(QStringLiteral("Maindatadir"), dataDir);
        platform::ScriptedDialogs dialogs;
        TMain1 main(*f.context);
        QCOMPARE(dialogs.messages(), QStringList());

        const QString expected =
            dataDir.isEmpty() ? values().programDir + QStringLiteral("Pollen") : dataDir;
        engine::Session later; // reads the saved configuration afresh
        // Looked up in lower case on purpose: alias names match regardless of case, so "florasta"
        // must find "Florasta".
        QCOMPARE(later.aliasPath(QStringLiteral("florasta")), expected);
        QCOMPARE(later.aliasNames().size(), 1);
    }

    void aliasIsSavedWhereTheRegistryPoints() {
        // The path dravell sets is the configuration the program keeps its alias in.
        const QString config = values().programDir + QStringLiteral("engine/IDAPI32.CFG");
        QVERIFY(QDir(f.program->path()).mkdir(QStringLiteral("engine")));
        Registry reg(RootKey::LocalMachine);
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Borland\\Database Engine"), true));
        reg.writeString(QStringLiteral("CONFIGFILE01"), config);
        // The context from init() was made before CONFIGFILE01 was written. It has to be replaced
        // now, ahead of the window, so that the engine session works on the file named there.
        f.newContext(values());

        TMain1 main(*f.context);
        engine::Session later(config);
        QCOMPARE(later.aliasPath(QStringLiteral("Florasta")),
                 values().programDir + QStringLiteral("Pollen"));
    }

    // Changing dataDir has no effect by itself; Init_DataBase carries it on. The session's alias
    // then points to the new directory, and the module's table switches from the alias name to the
    // path itself.
    void aliasChangeReachesTheDataModulesTable() {
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        QCOMPARE(module.Florasta().databaseName(), QStringLiteral("Florasta"));
        f.context->setDataModule(&module);
        values().dataDir = QStringLiteral("/srv/other/");
        main.Init_DataBase();
        QCOMPARE(module.Florasta().databaseName(), QStringLiteral("/srv/other/"));
        QCOMPARE(f.session->aliasPath(QStringLiteral("Florasta")), QStringLiteral("/srv/other/"));
        // module was declared after main and so is destroyed first; the context must drop its
        // pointer before the scope ends.
        f.context->setDataModule(nullptr);
    }

    void editOpensTheRecordWindowAndExitAsksAboutItsEdit_data() {
        QTest::addColumn<platform::Dialogs::Button>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("stored");
        using B = platform::Dialogs::Button;
        QTest::addRow("save") << B::Save << true << QStringLiteral("Ling");
        QTest::addRow("discard") << B::Discard << true << QStringLiteral("Heather");
        QTest::addRow("cancel") << B::Cancel << false << QStringLiteral("Heather");
    }

    // The Edit command shows the record window on the table's current record; a record the
    // window left in edit state shows in the status bar, and ending the program asks about it.
    void editOpensTheRecordWindowAndExitAsksAboutItsEdit() {
        QFETCH(platform::Dialogs::Button, answer);
        QFETCH(bool, closes);
        QFETCH(QString, stored);
        const QString dataDir = f.program->filePath(QStringLiteral("Pollen"));
        QVERIFY(QDir().mkpath(dataDir));
        const QString atlas = dataDir + QStringLiteral("/Floratab.db");
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(atlas.toUtf8().constData(), &db), SQLITE_OK);
        QStringList ddl = data::pollenTableDdl();
        ddl << QStringLiteral("INSERT INTO Floratab (plant) VALUES ('Heather')");
        for (const QString &sql : ddl)
            QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr),
                     SQLITE_OK);
        sqlite3_close(db);

        platform::ScriptedDialogs dialogs;
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        QString shown;
        // Takes the place of the modal loop: it inspects the record window as it would be shown,
        // notes its object name and field text, and returns at once. A missing field would give
        // "Pollen:" and fail the comparison.
        dialogs.modal = [&](QDialog *window) {
            auto *name = window->findChild<QLineEdit *>(QStringLiteral("EditEng_name"));
            shown = window->objectName() + u':' + (name ? name->text() : QString());
            return 0;
        };
        main.show();
        main.Edit1Click();
        QCOMPARE(shown, QStringLiteral("Pollen:Heather"));
        QVERIFY(dialogs.messages().isEmpty());
        QVERIFY(!main.findChild<QLabel *>(QStringLiteral("PendingEdit")));

        // Editing the shared table directly gives the same state as a record window left with its
        // edit unfinished.
        module.Florasta().edit();
        module.Florasta().fieldByName(QStringLiteral("plant"))->setAsString(QStringLiteral("Ling"));
        auto *status = main.findChild<QLabel *>(QStringLiteral("PendingEdit"));
        QVERIFY(status);
        QCOMPARE(status->text(), QStringLiteral("Unsaved changes to Ling"));

        // close() puts its question before it returns, so the answer has to be queued beforehand.
        dialogs.answers.enqueue(answer);
        QCOMPARE(main.close(), closes);
        QCOMPARE(dialogs.shown.size(), 2); // the record window, then the question
        QCOMPARE(dialogs.shown[1].kind, QStringLiteral("ask"));
        QCOMPARE(dialogs.shown[1].text,
                 QStringLiteral("Save your changes to Ling before the program ends?"));
        // Save and Discard both end the edit. After Cancel it must still be open, so that the user
        // can go on with it.
        QCOMPARE(module.Florasta().state(),
                 closes ? engine::Table::State::Browse : engine::Table::State::Edit);
        QCOMPARE(status->text().isEmpty(), closes);
        // A second table reads the stored record, not the first one's edit buffer. After Cancel it
        // still shows "Heather" while the module's table holds "Ling".
        engine::Table check(*f.session);
        check.setDatabaseName(dataDir);
        check.setTableName(QStringLiteral("Floratab"));
        check.open();
        QCOMPARE(check.fieldByName(QStringLiteral("plant"))->asString(), stored);
        if (!closes)
            module.Florasta().cancel();
        f.context->setDataModule(nullptr);
    }

    // A configuration that cannot be saved earns one message naming the file, not a failed start.
    void unsavableConfigurationIsReportedAndStartGoesOn() {
        Registry reg(RootKey::LocalMachine);
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Borland\\Database Engine"), true));
        // A directory where the file should be: nothing can be saved there.
        QVERIFY(QDir(f.program->path()).mkdir(QStringLiteral("idapi32.cfg")));
        reg.writeString(QStringLiteral("CONFIGFILE01"),
                        values().programDir + QStringLiteral("idapi32.cfg"));
        f.newContext(values());
        platform::ScriptedDialogs dialogs;
        TMain1 main(*f.context);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.messages()[0].contains(QStringLiteral("idapi32.cfg")));
        QCOMPARE(caption(main, "Edit1"),
                 QStringLiteral("Double click for editing of the actual note"));
    }

    void f1OpensTheMainWindowsHelpTopic() {
        writeHelpPages();
        TMain1 main(*f.context);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTest::keyClick(&main, Qt::Key_F1);

        auto *help = qobject_cast<QTextBrowser *>(helpWindow());
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // Both help pages exist, so this name shows that the window's own topic was opened and not
        // index.html.
        QCOMPARE(help->source().fileName(), QStringLiteral("200.html"));
        help->close();
    }

    // A command that fails is reported, and the menus go on working: here the record window
    // cannot open an atlas that is not there (a fresh program folder holds none), then Exit is
    // chosen from the menu by keyboard.
    void failingCommandLeavesTheMenusWorking() {
        platform::ScriptedDialogs dialogs;
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        main.findChild<QAction *>(QStringLiteral("Edit1"))->trigger();
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.messages().constFirst().startsWith(QStringLiteral("Table not found")));

        auto *file = main.findChild<QMenu *>(QStringLiteral("File1"));
        // popup() returns at once; exec() would block here before any key could be sent.
        file->popup(main.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        // The menu opens with no entry highlighted, so Down selects the first and Return runs it.
        QTest::keyClick(file, Qt::Key_Down);
        QTest::keyClick(file, Qt::Key_Return);
        QTRY_VERIFY(!main.isVisible());
        f.context->setDataModule(nullptr);
    }

    // Closing the main window ends the program even with the help window open.
    void closingTheMainWindowClosesHelp() {
        writeHelpPages();
        auto main = std::make_unique<TMain1>(*f.context);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QTest::keyClick(main.get(), Qt::Key_F1);
        // QPointer turns null when its widget is deleted, so the last check accepts a help window
        // that is either gone or hidden.
        QPointer<QWidget> help = helpWindow();
        QVERIFY(help && help->isVisible());

        QSignalSpy closed(main.get(), &TMain1::closed);
        QVERIFY(main->close());
        QCOMPARE(closed.size(), 1);
        QTRY_VERIFY(!help || !help->isVisible());
    }

    // A screen reader names every button of the tool bar, the overflow button among them, even
    // before any language is applied.
    void toolBarButtonsHaveNames() {
        TMain1 main(*f.context);
        auto *bar = main.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        QVERIFY(bar);
        // Gathering the names first makes a failure list all the offending buttons, not just the
        // first.
        QStringList unnamed;
        for (auto *button : bar->findChildren<QToolButton *>())
            if (button->accessibleName().isEmpty())
                unnamed << button->objectName();
        QCOMPARE(unnamed, QStringList());
        auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(more);
        QCOMPARE(more->accessibleName(), QStringLiteral("More commands"));
        QCOMPARE(main.findChild<QToolButton *>(QStringLiteral("ToolButton8"))->accessibleName(),
                 QStringLiteral("Exit"));
    }

    void captionAndExit_data() {
        QTest::addColumn<QString>("exit");
        QTest::addRow("Exit1") << QStringLiteral("Exit1");
        QTest::addRow("Exit2") << QStringLiteral("Exit2");
        QTest::addRow("ToolButton8") << QStringLiteral("ToolButton8");
    }
    // Each exit route must hide the window and leave its position stored for the next one. Danish
    // is in use here, yet the first part of the title stays untranslated.
    void captionAndExit() {
        QFETCH(QString, exit);
        copyLanguageFiles();
        values().systemCountryCode = QStringLiteral("45");
        TMain1 main(*f.context);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The caption, then the atlas in use.
        QCOMPARE(main.windowTitle().section(QStringLiteral(" - "), 0, 0),
                 QStringLiteral("Florasta 2.0"));
        // An explicit position, so that a match in the second window points to the stored
        // placement rather than to a shared default.
        main.move(40, 30);

        // ToolButton8 is a widget and not an action, so the lookup yields null and a mouse click
        // is sent instead.
        if (auto *action = main.findChild<QAction *>(exit))
            action->trigger();
        else
            QTest::mouseClick(main.findChild<QWidget *>(exit), Qt::LeftButton);
        QVERIFY(!main.isVisible());

        Registry placement(RootKey::CurrentUser);
        QVERIFY(placement.openKey(QStringLiteral("Software\\floraview\\pollen"), false));
        TMain1 again(*f.context);
        again.show();
        QCOMPARE(again.pos(), main.pos());
    }

private:
    // A failing QVERIFY in here returns from this helper alone; the calling test is marked as
    // failed but carries on.
    void writeHelpPages() {
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("help/pollen")));
        for (const char *page : {"index.html", "200.html"})
            f.writeFile(QStringLiteral("help/pollen/") + QLatin1String(page),
                        "<html><head><title>Page</title></head><body>Help</body></html>");
    }
    void copyLanguageFiles() {
        f.copyLanguageFile("Wlang32.44");
        f.copyLanguageFile("Wlang32.45");
    }
    // Returns a reference, so an assignment such as the country code reaches the values that the
    // window reads.
    app::RunValues &values() { return f.values(); }

    support::ShellFixture f;
};

// Supplies the application object that widgets need. The moc file is included after it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstMain1)
#include "tst_main1.moc"
