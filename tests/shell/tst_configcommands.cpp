#include "shellfixture.h"

#include "shell/taboutbox.h"
#include "shell/tmain1.h"
#include "shell/tplantdlg.h"
#include "shell/tpollendlg.h"

#include "data/datamodule.h"
#include "platform/errorreport.h"
#include "platform/helpviewer.h"
#include "platform/registry.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTreeView>

using namespace florasta;
using namespace florasta::shell;
using platform::Dialogs;
using platform::ScriptedDialogs;

namespace {

int recordCount(engine::Table &table) {
    table.open();
    int records = 0;
    for (table.first(); !table.eof(); table.next())
        ++records;
    return records;
}

QByteArray contentsOf(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QWidget *helpWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HelpWindow"))
            return w;
    return nullptr;
}

} // namespace

class TstConfigCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::setApplicationTitle(QStringLiteral("Florasta")); }
    void init() { f.reset(); }
    void cleanup() { platform::closeHelp(); }

    void picturePathEndsWithOneSeparator_data() {
        QTest::addColumn<QString>("chosen"); // "" for the program directory's "pictures"
        QTest::addColumn<QString>("stored");
        QTest::addRow("root") << QStringLiteral("/") << QStringLiteral("/");
        QTest::addRow("other folder") << QString() << QString();
    }
    void picturePathEndsWithOneSeparator() {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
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
        QCOMPARE(f.storedSetting(QStringLiteral("Picpath")), stored);
        QCOMPARE(dialogs.messages(), QStringList());
    }

    void picturePathCancelKeepsTheOldOne() {
        TMain1 main(*f.context);
        const QString before = f.values().picturePath;
        ScriptedDialogs dialogs;
        dialogs.modal = [](QDialog *d) {
            qobject_cast<Tpollendlg *>(d)->setDirectory(QStringLiteral("/"));
            return int(QDialog::Rejected);
        };
        main.Picturepath1Click();
        QCOMPARE(f.values().picturePath, before);
        QCOMPARE(f.storedSetting(QStringLiteral("Picpath")), QStringLiteral("<absent>"));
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
        QCOMPARE(volumes.mid(0, 2), (QStringList{QDir::homePath(), QStringLiteral("/")}));

        dialog.DriveComboBox1->setCurrentIndex(1);
        dialog.DriveComboBox1Change();
        QCOMPARE(dialog.directory(), QStringLiteral("/"));
        auto *tree = dialog.DirectoryListBox1;
        QCOMPARE(tree->model()->data(tree->currentIndex(), QFileSystemModel::FilePathRole),
                 QVariant(QStringLiteral("/")));
        // The arrow keys walk the tree: down from the root is its first folder.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        QTRY_VERIFY(dialog.directory() != QStringLiteral("/"));
        QVERIFY(dialog.directory().startsWith(u'/'));
    }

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
        QCOMPARE(f.storedSetting(QStringLiteral("PlantField")), stored);
        QCOMPARE(f.values().plantField,
                 stored == QLatin1String("<absent>") ? QStringLiteral("Plant") : stored);
    }

    void plantFieldHelpOpensItsTopic() {
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("help/pollen")));
        for (const char *page : {"index.html", "383.html"})
            f.writeFile(QStringLiteral("help/pollen/") + QLatin1String(page), "<html>Help</html>");
        TMain1 main(*f.context);
        ScriptedDialogs dialogs;
        dialogs.modal = [](QDialog *d) {
            QTest::mouseClick(qobject_cast<TPlantDlg *>(d)->HelpBtn, Qt::LeftButton);
            return int(QDialog::Rejected);
        };
        main.Plantfield1Click();
        auto *help = qobject_cast<QTextBrowser *>(helpWindow());
        QVERIFY(help);
        QCOMPARE(help->source().fileName(), QStringLiteral("383.html"));

        main.Contents1Click();
        QCOMPARE(help->source().fileName(), QStringLiteral("index.html"));
    }

    // The dialogs are built anew for each use, so each shows the language in force.
    void dialogsTakeTheLanguageInForce() {
        f.copyLanguageFile("Wlang32.45");
        f.storeSetting(QStringLiteral("LangFile"), f.path(QStringLiteral("Wlang32.45")));
        TMain1 main(*f.context);
        const auto row = [&](int n) { return f.context->text(n); };
        QVERIFY(row(226) != QStringLiteral("Cancel"));

        Tpollendlg pictures(*f.context);
        QCOMPARE(pictures.CancelBtn->text(), row(226));
        ScriptedDialogs dialogs;
        QString title;
        dialogs.modal = [&](QDialog *d) {
            title = d->windowTitle();
            return int(QDialog::Rejected);
        };
        main.Picturepath1Click();
        QCOMPARE(title, row(379));

        TPlantDlg plant(*f.context);
        QCOMPARE(plant.windowTitle(), QStringLiteral("Field Dialog"));
        QCOMPARE(plant.CancelBtn->text(), row(226));
        QCOMPARE(plant.HelpBtn->text(), row(155));
        QStringList choices;
        for (auto *b : plant.RadioGroup1->findChildren<QRadioButton *>())
            choices << b->text();
        QCOMPARE(choices, (QStringList{row(350), row(381), row(382)}));
        QCOMPARE(plant.size(), QSize(317, 143));
    }

    void aboutBoxIsTheSameInEveryLanguage_data() {
        QTest::addColumn<QString>("languageFile"); // "" for the built-in table
        QTest::addRow("built-in") << QString();
        QTest::addRow("English") << QStringLiteral("Wlang32.44");
        QTest::addRow("Danish") << QStringLiteral("Wlang32.45");
    }
    void aboutBoxIsTheSameInEveryLanguage() {
        QFETCH(QString, languageFile);
        if (!languageFile.isEmpty()) {
            f.copyLanguageFile(languageFile.toLatin1().constData());
            f.storeSetting(QStringLiteral("LangFile"), f.path(languageFile));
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
                if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(dialog) ||
                    w->objectName().startsWith(QLatin1String("qt_")) || !w->parentWidget() ||
                    qobject_cast<QComboBox *>(w->parentWidget()))
                    continue;
                if (!qobject_cast<QAbstractButton *>(w) && !qobject_cast<QComboBox *>(w) &&
                    !qobject_cast<QAbstractItemView *>(w))
                    continue;
                if (w->accessibleName().isEmpty())
                    faults << dialog->objectName() + u'.' + w->objectName() + " unnamed";
                if (!(w->focusPolicy() & Qt::TabFocus))
                    faults << dialog->objectName() + u'.' + w->objectName() + " not by Tab";
            }
        }
        QCOMPARE(faults, QStringList());
        QCOMPARE(plant.RadioGroup1->accessibleName(), QStringLiteral("Default PlantName"));
    }

    void dataDirectoryCommand_data() {
        QTest::addColumn<QString>("chosen"); // folder below the program directory, "" to cancel
        QTest::addRow("Cancel on a fresh start") << QString();
        QTest::addRow("another folder") << QStringLiteral("other");
        QTest::addRow("the folder in use") << QStringLiteral("Pollen");
    }
    void dataDirectoryCommand() {
        QFETCH(QString, chosen);
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("other")));
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("Pollen")));
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        ScriptedDialogs dialogs;
        if (!chosen.isEmpty())
            dialogs.files.enqueue(f.path(chosen + QStringLiteral("/FLORATAB.DB")));

        main.Change1Click();
        f.context->setDataModule(nullptr);
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(dialogs.shown.size(), 1);
        const platform::FileDialogRequest &request = dialogs.shown[0].request;
        QCOMPARE(request.directory, f.values().programDir);
        QCOMPARE(request.filter, QStringLiteral("Database DB(FLORATAB.DB)|FLORATAB.DB"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("DB"));

        const QString expected =
            chosen.isEmpty() ? f.path(QStringLiteral("Pollen")) : f.path(chosen) + u'/';
        QCOMPARE(f.values().dataDir, expected);
        QCOMPARE(f.storedSetting(QStringLiteral("Maindatadir")), expected);
        QCOMPARE(engine::Session().aliasPath(QStringLiteral("Florasta")), expected);
        if (!chosen.isEmpty())
            QCOMPARE(module.Florasta().databaseName(), expected);
    }

    // Setting up the new folder fails (here: the engine configuration cannot be saved): the
    // reason is shown and the program stays on the folder it was using.
    void failedSetUpStaysOnTheFolderInUse() {
        const QString config = f.path(QStringLiteral("engine/idapi32.cfg"));
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("engine")));
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("other")));
        {
            platform::Registry reg(platform::RootKey::LocalMachine);
            QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Borland\\Database Engine"), true));
            reg.writeString(QStringLiteral("CONFIGFILE01"), config);
        }
        f.storeSetting(QStringLiteral("Maindatadir"), f.path(QStringLiteral("Pollen")));
        f.newContext(f.values());
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        const QString inUse = f.values().dataDir;

        QVERIFY(QDir(f.path(QStringLiteral("engine"))).removeRecursively());
        f.writeFile(QStringLiteral("engine"), "a file where the folder was");
        ScriptedDialogs dialogs;
        dialogs.files.enqueue(f.path(QStringLiteral("other/Floratab.db")));
        main.findChild<QAction *>(QStringLiteral("Change1"))->trigger();
        f.context->setDataModule(nullptr);

        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages()[0].contains(QStringLiteral("idapi32.cfg")),
                 qPrintable(dialogs.messages()[0]));
        QCOMPARE(f.values().dataDir, inUse);
        QCOMPARE(f.session->aliasPath(QStringLiteral("Florasta")), inUse);
        QCOMPARE(module.Florasta().databaseName(), inUse);
        QCOMPARE(f.storedSetting(QStringLiteral("Maindatadir")), inUse);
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
        f.writeFile(QStringLiteral("other.db"), "another table");
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(
            platform::toQtFilter(QStringLiteral("Database DB(FLORATAB.DB)|FLORATAB.DB")));
        dialog.setDirectory(f.program->path());
        auto *model = dialog.findChild<QFileSystemModel *>();
        QVERIFY(model);
        const QModelIndex dir = model->index(f.program->path());
        QTRY_VERIFY(model->rowCount(dir) > 0);
        auto *view = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView"));
        QVERIFY(view);
        QStringList shown;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                shown.clear();
                const QModelIndex root = view->rootIndex();
                for (int r = 0; r < view->model()->rowCount(root); ++r)
                    shown << view->model()->index(r, 0, root).data().toString();
                return shown.contains(name);
            }(),
            5000);
        QVERIFY2(!shown.contains(QStringLiteral("other.db")), qPrintable(shown.join(u',')));
    }

    void emptyTable_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("olderBackup");
        QTest::addColumn<bool>("emptied");
        QTest::addRow("No") << int(Dialogs::Button::No) << false << false;
        QTest::addRow("Yes") << int(Dialogs::Button::Yes) << false << true;
        QTest::addRow("Yes over an older copy") << int(Dialogs::Button::Yes) << true << true;
    }
    void emptyTable() {
        QFETCH(int, answer);
        QFETCH(bool, olderBackup);
        QFETCH(bool, emptied);
        const QString table = placeAtlas();
        const QByteArray atlas = contentsOf(table);
        if (olderBackup)
            f.writeFile(QStringLiteral("Pollen/Floratab.db.bak"), "an older copy");
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        const int records = recordCount(module.Florasta());
        QVERIFY(records > 0);

        ScriptedDialogs dialogs;
        dialogs.answers.enqueue(Dialogs::Button(answer));
        main.Newdatabase1Click();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("ask"));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Confirm"));
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Sure?? All data will be cleared!!!"));
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Question);

        QCOMPARE(recordCount(module.Florasta()), emptied ? 0 : records);
        QCOMPARE(module.Florasta().fieldCount(), 24); // the table and its structure stay
        if (emptied)
            QCOMPARE(contentsOf(table + QStringLiteral(".bak")), atlas);
        else
            QCOMPARE(QFileInfo::exists(table + QStringLiteral(".bak")), olderBackup);
        f.context->setDataModule(nullptr);
    }

    void emptyTableWithoutABackupEmptiesNothing_data() {
        QTest::addColumn<bool>("tableThere");
        QTest::addColumn<QString>("reason"); // a part of the message
        QTest::addRow("backup cannot be written") << true << QStringLiteral("Floratab.db.bak");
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
        module.Florasta().close();

        ScriptedDialogs dialogs;
        dialogs.answers.enqueue(Dialogs::Button::Yes);
        main.findChild<QAction *>(QStringLiteral("Newdatabase1"))->trigger();
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages()[0].contains(reason), qPrintable(dialogs.messages()[0]));
        if (tableThere)
            QCOMPARE(recordCount(module.Florasta()), records);
        f.context->setDataModule(nullptr);
    }

private:
    // A copy of the sample atlas in the default data directory.
    QString placeAtlas() {
        [&] { QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("Pollen"))); }();
        const QString table = f.path(QStringLiteral("Pollen/Floratab.db"));
        [&] { QVERIFY(QFile::copy(QStringLiteral(FLORASTA_SAMPLE_ATLAS), table)); }();
        QFile::setPermissions(table, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return table;
    }

    ShellFixture f;
};

QTEST_MAIN(TstConfigCommands)
#include "tst_configcommands.moc"
