/*
 * Checks how the main window offers language files, applies a choice and backs out when the choice
 * cannot be applied. Language1Click fills the list Sprog1 from the files in the program folder; a
 * key, a click or Sprog1Click then takes the current row, loads the file, stores it with its
 * country code and puts the list back to the rows of the language table. The tests place small or
 * real language files first and then compare list, captions, context values and stored settings.
 */
#include "shell/tmain1.h"

#include "platform/ui/errorreport.h"
#include "support/scripteddialogs.h"
#include "support/shellfixture.h"
#include "support/storedsettings.h"

#include <QAction>
#include <QListWidget>

using namespace florasta;
using namespace florasta::shell;
using florasta::support::caption;
using florasta::support::ShellFixture;
using platform::ScriptedDialogs;

namespace {

// Finds the list by object name whether it is visible or not, so it can also be examined after a
// choice has hidden it.
QListWidget *pickList(const TMain1 &main) {
    return main.findChild<QListWidget *>(QStringLiteral("Sprog1"));
}

QStringList entries(const QListWidget *list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Object names of menu items whose captions must stay the same when the language changes.
const char *const FixedItems[] = {"Change1", "Newdatabase1", "Contents1", "About1", "Exit2"};

} // namespace

class TstLanguageChoice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::setApplicationTitle(QStringLiteral("Florasta")); }
    void init() { f.reset(); }

    void languageFilesAreOfferedUnderTheirFirstLines() {
        // The files are created out of order on purpose of the comparison below, which expects
        // them sorted by name as text: .1, .44, .4401, .45, .46. As numbers, 4401 would come last.
        f.copyLanguageFile("Wlang32.44");
        f.copyLanguageFile("Wlang32.45");
        f.writeFile(QStringLiteral("Wlang32.1"), "American\r\nFile\r\n");
        f.writeFile(QStringLiteral("Wlang32.4401"), "Scots\r\n");
        // This and the .txt file share the base name but have no number as extension, so neither
        // may appear in the list.
        f.writeFile(QStringLiteral("Wlang32.bak"), "Backup\r\n");
        f.writeFile(QStringLiteral("Wlang32.txt"), "Notes\r\n");
        // An empty file has no first line; it is still offered, as an entry without text.
        f.writeFile(QStringLiteral("Wlang32.46"), "");
        TMain1 main(*f.context);
        main.show();
        ScriptedDialogs dialogs;

        main.Language1Click();
        QListWidget *list = pickList(main);
        QVERIFY(list->isVisible());
        QCOMPARE(entries(list),
                 (QStringList{QStringLiteral("American"), QStringLiteral("English"),
                              QStringLiteral("Scots"), QStringLiteral("Dansk"), QString()}));
        // Holds the file names row for row with the visible list, which is how a row leads to its
        // file: row 2 is Scots in one and Wlang32.4401 in the other.
        QCOMPARE(entries(main.findChild<QListWidget *>(QStringLiteral("langnames"))),
                 (QStringList{QStringLiteral("Wlang32.1"), QStringLiteral("Wlang32.44"),
                              QStringLiteral("Wlang32.4401"), QStringLiteral("Wlang32.45"),
                              QStringLiteral("Wlang32.46")}));
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(list->geometry().size(), QSize(105, 68));
        QCOMPARE(list->accessibleName(), QStringLiteral("Select Language"));
        // Without an active window Qt reports no focus widget at all, and that case is let
        // through.
        QVERIFY(list->hasFocus() || !QApplication::focusWidget());
        QCOMPARE(list->currentRow(), 0);
        // While the list is up, the table keeps the language in force for other windows.
        QCOMPARE(f.context->text(0), QStringLiteral("English"));
    }

    void withoutUsableFilesTheListIsEmptyOrHidden_data() {
        QTest::addColumn<QString>("file"); // "" for none at all
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("shown");
        QTest::addRow("no file") << QString() << QStringList{"No languageFiles found."} << false;
        // A file with the right base name is enough to suppress the message, but its extension
        // keeps it out of the list, so an empty list is shown.
        QTest::addRow("only Wlang32.txt") << QStringLiteral("Wlang32.txt") << QStringList() << true;
    }
    void withoutUsableFilesTheListIsEmptyOrHidden() {
        QFETCH(QString, file);
        QFETCH(QStringList, messages);
        QFETCH(bool, shown);
        if (!file.isEmpty())
            f.writeFile(file, "Notes\r\n");
        TMain1 main(*f.context);
        main.show();
        ScriptedDialogs dialogs;
        main.Language1Click();
        QCOMPARE(dialogs.messages(), messages);
        QCOMPARE(pickList(main)->isVisible(), shown);
        if (shown)
            QCOMPARE(pickList(main)->count(), 0);
    }

    void choosingALanguage_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("how"); // "keys" or "click"
        QTest::addRow("Danish by the keyboard") << "Wlang32.45"
                                                << "45"
                                                << "keys";
        QTest::addRow("Danish by a click") << "Wlang32.45"
                                           << "45"
                                           << "click";
        // The country code is cut to the first three digits of the extension: 4401 gives 440.
        QTest::addRow("four-digit extension") << "Wlang32.4401"
                                              << "440"
                                              << "keys";
    }
    void choosingALanguage() {
        QFETCH(QString, file);
        QFETCH(QString, country);
        QFETCH(QString, how);
        f.copyLanguageFile("Wlang32.44");
        // The Danish text goes under the name the row asks for. Both .45 and .4401 sort after .44,
        // so Dansk is in row 1 each time.
        f.copyLanguageFile("Wlang32.45", file);
        TMain1 main(*f.context);
        main.show();
        // Key and mouse events are sent to the list below, so the window has to be on the screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QString title = main.windowTitle();
        QStringList fixed;
        for (const char *item : FixedItems)
            fixed << caption(main, item);
        ScriptedDialogs dialogs;

        main.findChild<QAction *>(QStringLiteral("Language1"))->trigger();
        QListWidget *list = pickList(main);
        QCOMPARE(entries(list), (QStringList{QStringLiteral("English"), QStringLiteral("Dansk")}));
        if (how == QLatin1String("keys")) {
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(f.context->text(0), QStringLiteral("English")); // moving does not choose
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            // visualItemRect gives viewport coordinates, so the click goes to the viewport and not
            // to the list itself.
            const QRect row = list->visualItemRect(list->item(1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        }

        QCOMPARE(dialogs.messages(), QStringList());
        QVERIFY(!list->isVisible());
        QCOMPARE(f.context->text(0), QStringLiteral("Dansk"));
        QCOMPARE(f.values().countryCode, country);
        QCOMPARE(support::storedSetting(QStringLiteral("LangFile")), f.path(file));
        QCOMPARE(support::storedSetting(QStringLiteral("Country")), country);
        QCOMPARE(caption(main, "File1"), f.context->text(2));
        // The comparison before this would also hold if caption and table had both stayed English.
        QVERIFY(caption(main, "File1") != QStringLiteral("File"));
        // Picking a language only borrows the list; at other times it shows the rows of the
        // language table.
        QCOMPARE(entries(list), f.context->languageTable().rows()); // the table list again
        QStringList fixedAfter;
        for (const char *item : FixedItems)
            fixedAfter << caption(main, item);
        QCOMPARE(fixedAfter, fixed);
        QCOMPARE(main.windowTitle(), title);

        // The next start keeps the choice.
        f.nextStart();
        // Built after the simulated restart, so a Danish caption here shows that the stored choice
        // was read back.
        TMain1 next(*f.context);
        QCOMPARE(f.context->text(0), QStringLiteral("Dansk"));
        QCOMPARE(f.values().countryCode, country);
        QCOMPARE(caption(next, "File1"), f.context->text(2));
    }

    // The chosen file changed after the list was built: deleted, it is passed over in
    // silence; unreadable, or the Settings cannot take it, "Language support Failed" and
    // nothing changes, neither now nor at the next start.
    void aChoiceThatCannotBeAppliedChangesNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::addRow("file deleted") << "deleted" << QStringList();
        QTest::addRow("file unreadable") << "unreadable" << QStringList{"Language support Failed."};
        QTest::addRow("settings unwritable")
            << "settings" << QStringList{"Language support Failed."};
    }
    void aChoiceThatCannotBeAppliedChangesNothing() {
        QFETCH(QString, fault);
        QFETCH(QStringList, messages);
        f.copyLanguageFile("Wlang32.44");
        f.copyLanguageFile("Wlang32.45");
        TMain1 main(*f.context);
        main.show();
        const QString countryBefore = f.values().countryCode;
        const QString langFileBefore = support::storedSetting(QStringLiteral("LangFile"));
        const QString countryStoredBefore = support::storedSetting(QStringLiteral("Country"));
        // The list is built while both files are still good; the fault is brought in only
        // afterwards, between offering and choosing.
        main.Language1Click();

        const QString danish = f.path(QStringLiteral("Wlang32.45"));
        QVERIFY(QFile::remove(danish));
        if (fault == QLatin1String("unreadable"))
            QVERIFY(QDir().mkdir(danish)); // there, but not a file that can be read
        // A folder where the registry file should be: nothing can be written to it.
        const QString registryFile =
            platform::registryDirectory() + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
        // Keeps the whole registry file in memory, since it has to make way for a folder and is
        // needed again for the last two checks.
        QByteArray registry;
        if (fault == QLatin1String("settings")) {
            QFile file(registryFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            registry = file.readAll();
            file.close();
            QVERIFY(QFile::remove(registryFile));
            QVERIFY(QDir().mkdir(registryFile));
            // The Danish file was removed above for every fault. It is put back here so that
            // reading it succeeds and storing the choice is the only step that can fail.
            f.writeFile(QStringLiteral("Wlang32.45"), "Dansk\r\n");
        }
        ScriptedDialogs dialogs;
        QListWidget *list = pickList(main);
        // Row 1 is Danish, the file tampered with above; the handler is then called directly, as a
        // click would do.
        list->setCurrentRow(1);
        main.Sprog1Click();

        QCOMPARE(dialogs.messages(), messages);
        QVERIFY(!list->isVisible());
        // In the settings case the file itself could be read, so text, country and caption must be
        // back to, or still on, their earlier values although loading was possible.
        QCOMPARE(f.context->text(0), QStringLiteral("English"));
        QCOMPARE(f.values().countryCode, countryBefore);
        QCOMPARE(caption(main, "File1"), QStringLiteral("File"));
        QCOMPARE(entries(list), f.context->languageTable().rows());
        // The stored settings cannot be read while a folder stands in place of their file, so the
        // file is restored before the checks below.
        if (fault == QLatin1String("settings")) {
            QVERIFY(QDir(registryFile).removeRecursively());
            // Closed by its destructor at the end of the block, so the bytes are written out
            // before storedSetting reads them.
            QFile file(registryFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(registry);
        }
        QCOMPARE(support::storedSetting(QStringLiteral("LangFile")), langFileBefore);
        QCOMPARE(support::storedSetting(QStringLiteral("Country")), countryStoredBefore);
    }

private:
    ShellFixture f;
};

QTEST_MAIN(TstLanguageChoice)
#include "tst_languagechoice.moc"
