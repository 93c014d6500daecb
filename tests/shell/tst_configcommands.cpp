/*
 * Calls the main window's setup and help handlers directly and lets a scripted hook act inside
 * each modal dialog. The hook's return value serves as the dialog's result, so a test decides
 * there whether the choice is accepted or cancelled, and then compares the value in force with the
 * stored setting. Other tests build the dialogs themselves to check their texts, sizes, tree
 * position and keyboard use. Language files and settings are put in place before the main window
 * is built.
 */
#include "shell/taboutbox.h"
#include "shell/tmain1.h"
#include "shell/tplantdlg.h"
#include "shell/tpollendlg.h"

#include "platform/ui/errorreport.h"
#include "platform/ui/helpviewer.h"
#include "support/scripteddialogs.h"
#include "support/shellfixture.h"
#include "support/storedsettings.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTreeView>

using namespace florasta;
using namespace florasta::shell;
using florasta::support::ShellFixture;
using platform::ScriptedDialogs;

class TstConfigCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::setApplicationTitle(QStringLiteral("Florasta")); }
    void init() { f.reset(); }
    // Closes the help window a test may have opened, so that the next test does not find it.
    void cleanup() { platform::closeHelp(); }

    void picturePathEndsWithOneSeparator_data() {
        QTest::addColumn<QString>("chosen"); // "" for the program directory's "pictures"
        QTest::addColumn<QString>("stored");
        QTest::addRow("root") << QStringLiteral("/") << QStringLiteral("/");
        QTest::addRow("other folder") << QString() << QString();
    }
    // The root already ends with the separator and must stay "/" and not become "//", while
    // "x/pictures" has to become "x/pictures/".
    void picturePathEndsWithOneSeparator() {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        // The program directory's path is known only at run time, so the data row leaves both
        // values empty and they are filled in here.
        if (chosen.isEmpty()) {
            QVERIFY(QDir(f.program->path()).mkdir(QStringLiteral("pictures")));
            chosen = f.path(QStringLiteral("pictures"));
            stored = chosen + u'/';
        }
        TMain1 main(*f.context);
        ScriptedDialogs dialogs;
        dialogs.modal = [&](QDialog *d) {
            auto *dialog = qobject_cast<Tpollendlg *>(d);
            dialog->setDirectory(chosen);
            return int(QDialog::Accepted);
        };
        main.Picturepath1Click();
        QCOMPARE(f.values().picturePath, stored);
        QCOMPARE(support::storedSetting(QStringLiteral("Picpath")), stored);
        QCOMPARE(dialogs.messages(), QStringList());
    }

    void picturePathCancelKeepsTheOldOne() {
        TMain1 main(*f.context);
        const QString before = f.values().picturePath;
        ScriptedDialogs dialogs;
        // The folder is changed before cancelling; otherwise the test would pass even if the
        // dialog's result were ignored.
        dialogs.modal = [](QDialog *d) {
            qobject_cast<Tpollendlg *>(d)->setDirectory(QStringLiteral("/"));
            return int(QDialog::Rejected);
        };
        main.Picturepath1Click();
        QCOMPARE(f.values().picturePath, before);
        QCOMPARE(support::storedSetting(QStringLiteral("Picpath")), QStringLiteral("<absent>"));
    }

    // The folder model fills the tree after the dialog is built; the working directory, far below
    // the first rows, must still be in sight once it has.
    void pictureDialogShowsTheWorkingDirectory() {
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("deep/er/still")));
        // Gives a00 to a29, which all sort before "still" and push it down the list.
        for (int i = 0; i < 30; ++i)
            QVERIFY(QDir(f.program->path())
                        .mkpath(QStringLiteral("deep/er/a%1").arg(i, 2, 10, QLatin1Char('0'))));
        const QString oldCwd = QDir::currentPath();
        // The working directory belongs to the whole process. It is changed just while the dialog
        // is built and put back before any check can leave the function.
        QDir::setCurrent(f.path(QStringLiteral("deep/er/still")));
        TMain1 main(*f.context);
        Tpollendlg dialog(*f.context, &main);
        QDir::setCurrent(oldCwd);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeView *tree = dialog.DirectoryListBox1;
        // visualRect counts from the top of the viewport and is invalid for a row that is not laid
        // out. The whole row has to lie inside, not just a part of it.
        const auto inSight = [tree] {
            const QRect row = tree->visualRect(tree->currentIndex());
            return row.isValid() && row.top() >= 0 && row.bottom() <= tree->viewport()->height();
        };
        // The parent is "deep/er", whose 31 rows are the 30 made above and "still".
        const QModelIndex folder = tree->currentIndex().parent();
        // The folder model fills and sorts the rows in its own time: wait until it has.
        QTRY_COMPARE(tree->model()->rowCount(folder), 31);
        // The row can be in sight for a moment and be pushed out by late sorting, so the rows get
        // time to settle before the check.
        QTest::qWait(500);
        QTRY_VERIFY(inSight());
        QCOMPARE(dialog.directory(), f.path(QStringLiteral("deep/er/still")));
    }

    // The tree opens where the program runs; the chooser offers the home folder and the root,
    // and choosing a volume shows its tree with the volume itself marked.
    void pictureDialogOpensAtTheWorkingDirectoryAndSwitchesVolumes() {
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("here/below")));
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(f.path(QStringLiteral("here")));
        TMain1 main(*f.context);
        Tpollendlg dialog(*f.context, &main);
        QDir::setCurrent(oldCwd);

        QCOMPARE(dialog.directory(), f.path(QStringLiteral("here")));
        QCOMPARE(dialog.size(), QSize(253, 228));
        QStringList volumes;
        for (int i = 0; i < dialog.DriveComboBox1->count(); ++i)
            volumes << dialog.DriveComboBox1->itemData(i).toString();
        // Just the first two entries are compared, since further volumes depend on the computer.
        QCOMPARE(volumes.mid(0, 2), (QStringList{QDir::homePath(), QStringLiteral("/")}));

        // Entry 1 is the root, by the order just compared. The handler is called directly after
        // the index is set.
        dialog.DriveComboBox1->setCurrentIndex(1);
        dialog.DriveComboBox1Change();
        QCOMPARE(dialog.directory(), QStringLiteral("/"));
        auto *tree = dialog.DirectoryListBox1;
        // A tree with no current row would give an empty QVariant here, so this tells a marked
        // root from no mark at all.
        QCOMPARE(tree->model()->data(tree->currentIndex(), QFileSystemModel::FilePathRole),
                 QVariant(QStringLiteral("/")));
        // The arrow keys walk the tree: down from the root is its first folder.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        // The first folder's name depends on the computer, so the test asks only that the root has
        // been left.
        QTRY_VERIFY(dialog.directory() != QStringLiteral("/"));
        QVERIFY(dialog.directory().startsWith(u'/'));
    }

    // "choice" is the position among the radio buttons. OK with none marked stores "Botname", the
    // same as choice 0.
    void plantFieldFollowsTheChoice_data() {
        QTest::addColumn<int>("choice"); // radio button marked, -1 for none
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("stored");
        QTest::addRow("OK with no choice") << -1 << int(QDialog::Accepted) << "Botname";
        QTest::addRow("botanic name") << 0 << int(QDialog::Accepted) << "Botname";
        QTest::addRow("English name") << 1 << int(QDialog::Accepted) << "Plant";
        QTest::addRow("local name") << 2 << int(QDialog::Accepted) << "Finname";
        QTest::addRow("Cancel after a choice") << 2 << int(QDialog::Rejected) << "<absent>";
    }
    void plantFieldFollowsTheChoice() {
        QFETCH(int, choice);
        QFETCH(int, result);
        QFETCH(QString, stored);
        TMain1 main(*f.context);
        ScriptedDialogs dialogs;
        // Runs in place of the user: it makes sure that no button is marked at the start, clicks
        // the chosen one and hands back the row's result.
        dialogs.modal = [&](QDialog *d) {
            auto *dialog = qobject_cast<TPlantDlg *>(d);
            const auto buttons = dialog->RadioGroup1->findChildren<QRadioButton *>();
            for (QRadioButton *b : buttons)
                if (b->isChecked())
                    return -1; // opens with none marked
            if (choice >= 0)
                QTest::mouseClick(buttons.at(choice), Qt::LeftButton);
            return result;
        };
        main.Plantfield1Click();
        QCOMPARE(support::storedSetting(QStringLiteral("PlantField")), stored);
        // After Cancel nothing is stored, yet the value in force is "Plant", so absent and in
        // force have to be compared separately.
        QCOMPARE(f.values().plantField,
                 stored == QLatin1String("<absent>") ? QStringLiteral("Plant") : stored);
    }

    // Help is asked for while the dialog is open, and its window is looked at after the dialog has
    // been cancelled, so it must outlive the dialog.
    void plantFieldHelpOpensItsTopic() {
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("help/pollen")));
        // Both pages have to exist in the program directory before the help is opened.
        for (const char *page : {"index.html", "383.html"})
            f.writeFile(QStringLiteral("help/pollen/") + QLatin1String(page), "<html>Help</html>");
        TMain1 main(*f.context);
        ScriptedDialogs dialogs;
        dialogs.modal = [](QDialog *d) {
            QTest::mouseClick(qobject_cast<TPlantDlg *>(d)->HelpBtn, Qt::LeftButton);
            return int(QDialog::Rejected);
        };
        main.Plantfield1Click();
        auto *help = qobject_cast<QTextBrowser *>(support::helpWindow());
        QVERIFY(help);
        QCOMPARE(help->source().fileName(), QStringLiteral("383.html"));

        // The same browser pointer is used again: the contents page has to appear in the help
        // window already open.
        main.Contents1Click();
        QCOMPARE(help->source().fileName(), QStringLiteral("index.html"));
    }

    // The dialogs are built anew for each use, so each shows the language in force.
    void dialogsTakeTheLanguageInForce() {
        f.copyLanguageFile("Wlang32.45");
        support::storeSetting(QStringLiteral("LangFile"), f.path(QStringLiteral("Wlang32.45")));
        TMain1 main(*f.context);
        const auto row = [&](int n) { return f.context->text(n); };
        // Makes sure that the Danish texts are loaded. If this row still read "Cancel", the
        // comparisons below could pass with the language file unused.
        QVERIFY(row(226) != QStringLiteral("Cancel"));

        Tpollendlg pictures(*f.context);
        QCOMPARE(pictures.CancelBtn->text(), row(226));
        ScriptedDialogs dialogs;
        QString title;
        dialogs.modal = [&](QDialog *d) {
            title = d->windowTitle();
            return int(QDialog::Rejected);
        };
        // The first dialog was built by hand; this one is built by the command itself, so both
        // ways are covered.
        main.Picturepath1Click();
        QCOMPARE(title, row(379));

        TPlantDlg plant(*f.context);
        // This title stays English with the Danish file in force, unlike the buttons and choices
        // below.
        QCOMPARE(plant.windowTitle(), QStringLiteral("Field Dialog"));
        QCOMPARE(plant.CancelBtn->text(), row(226));
        QCOMPARE(plant.HelpBtn->text(), row(155));
        QStringList choices;
        for (auto *b : plant.RadioGroup1->findChildren<QRadioButton *>())
            choices << b->text();
        // The order matters as well: it is the one by which the plant field test picks its
        // buttons.
        QCOMPARE(choices, (QStringList{row(350), row(381), row(382)}));
        QCOMPARE(plant.size(), QSize(317, 143));
    }

    void aboutBoxIsTheSameInEveryLanguage_data() {
        QTest::addColumn<QString>("languageFile"); // "" for the built-in table
        QTest::addRow("built-in") << QString();
        QTest::addRow("English") << QStringLiteral("Wlang32.44");
        QTest::addRow("Danish") << QStringLiteral("Wlang32.45");
    }
    // Title, product name, version and size are compared with the same fixed values in each row,
    // so a text taken from the language file would show up as a difference.
    void aboutBoxIsTheSameInEveryLanguage() {
        QFETCH(QString, languageFile);
        if (!languageFile.isEmpty()) {
            f.copyLanguageFile(languageFile.toLatin1().constData());
            support::storeSetting(QStringLiteral("LangFile"), f.path(languageFile));
        }
        TMain1 main(*f.context);
        ScriptedDialogs dialogs;
        QStringList texts;
        QSize size;
        dialogs.modal = [&](QDialog *d) {
            auto *box = qobject_cast<TAboutBox *>(d);
            texts << box->windowTitle() << box->ProductName->text() << box->Version->text();
            size = box->size();
            return int(QDialog::Accepted);
        };
        main.About1Click();
        QCOMPARE(size, QSize(298, 144));
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("About Florasta"), QStringLiteral("Florasta Database"),
                              QStringLiteral("version 2.0")}));
    }

    // Every control a user works with can be reached with Tab and has a name to speak.
    void dialogControlsAreNamedAndReachable() {
        TMain1 main(*f.context);
        Tpollendlg pictures(*f.context);
        TPlantDlg plant(*f.context);
        TAboutBox about(*f.context);
        QStringList faults;
        for (QDialog *dialog : std::initializer_list<QDialog *>{&pictures, &plant, &about}) {
            for (QWidget *w : dialog->findChildren<QWidget *>()) {
                // The dialogs are not shown here, so isVisibleTo asks whether a widget would be
                // visible if its dialog were. Qt's own helper widgets and the inner parts of a
                // combo box are passed over, as the user meets them through the control around
                // them.
                if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(dialog) ||
                    w->objectName().startsWith(QLatin1String("qt_")) || !w->parentWidget() ||
                    qobject_cast<QComboBox *>(w->parentWidget()))
                    continue;
                // Buttons, combo boxes and item views are judged; other widgets that take the
                // focus are left out.
                if (!qobject_cast<QAbstractButton *>(w) && !qobject_cast<QComboBox *>(w) &&
                    !qobject_cast<QAbstractItemView *>(w))
                    continue;
                if (w->accessibleName().isEmpty())
                    faults << dialog->objectName() + u'.' + w->objectName() + " unnamed";
                // Tab is one bit of the policy: StrongFocus contains it, while ClickFocus does not
                // and would be listed.
                if (!(w->focusPolicy() & Qt::TabFocus))
                    faults << dialog->objectName() + u'.' + w->objectName() + " not by Tab";
            }
        }
        QCOMPARE(faults, QStringList());
        // The group box is none of the kinds judged in the loop, so its name is checked
        // separately.
        QCOMPARE(plant.RadioGroup1->accessibleName(), QStringLiteral("Default PlantName"));
    }

private:
    ShellFixture f;
};

QTEST_MAIN(TstConfigCommands)
#include "tst_configcommands.moc"
