/*
 * Builds the main window on a temporary program folder and checks that its tool buttons, and those
 * of the windows it opens, can be told apart and named. The fixture makes a new context before
 * each run; a test then puts language files and the country code in place before it constructs
 * TMain1. Menu actions serve as the reference for button texts, rendered pixels decide whether two
 * icons are alike, and opened windows are inspected inside the ScriptedDialogs callback, so none
 * waits for a user.
 */
#include "shell/tmain1.h"

#include "data/datamodule.h"
#include "query/querybuilderstate.h"
#include "support/scripteddialogs.h"
#include "support/shellfixture.h"
#include "support/widgets.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace florasta;
using namespace florasta::shell;
using florasta::support::child;
using florasta::support::ShellFixture;
using platform::ScriptedDialogs;

namespace {

// The buttons of `window` a user meets without a tooltip or a spoken name. Qt's own helpers (a
// tab bar's scroll arrows, a tool bar's extension, a line edit's clear button) are Qt's to name.
QStringList unnamedButtons(const QWidget &window) {
    QStringList unnamed;
    for (const QToolButton *button : window.findChildren<QToolButton *>()) {
        // findChildren searches the whole tree, so it also reaches buttons that Qt makes itself.
        // They are recognised by their direct parent or by the "qt_" prefix Qt gives its internal
        // objects.
        if (qobject_cast<const QTabBar *>(button->parentWidget()) ||
            qobject_cast<const QLineEdit *>(button->parentWidget()) || // its clear button
            button->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // One missing text is enough, and blanks count as missing: tip "Exit" with name " " is
        // listed.
        if (button->toolTip().trimmed().isEmpty() || button->accessibleName().trimmed().isEmpty())
            unnamed << QStringLiteral("%1 in %2 (tip \"%3\", name \"%4\")")
                           .arg(button->objectName(), window.objectName(), button->toolTip(),
                                button->accessibleName());
    }
    return unnamed;
}

// A fingerprint of what an icon shows at the tool bar's size.
QByteArray picture(const QIcon &icon) {
    // The byte array copies the pixels, so it outlives the local image. Icons match only when
    // every byte does; a single differing pixel makes them distinct.
    const QImage image = icon.pixmap(QSize(16, 16)).toImage();
    return QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
}

} // namespace

class TstToolButtons : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each data row as well. A row therefore starts with an empty program
    // folder, which copyLanguageFile needs because QFile::copy refuses to overwrite.
    void init() { f.reset(); }

    void languages_data() {
        QTest::addColumn<QString>("country");
        QTest::addRow("English") << "44";
        QTest::addRow("Danish") << "45";
    }

    // The main window's buttons say the command of their menu item, in the language in force and
    // again after the language changes.
    void mainWindowButtonsTellTheirCommand_data() { languages_data(); }
    void mainWindowButtonsTellTheirCommand() {
        QFETCH(QString, country);
        f.copyLanguageFile("Wlang32.44");
        f.copyLanguageFile("Wlang32.45");
        f.values().systemCountryCode = country;
        TMain1 main(*f.context);
        const std::pair<const char *, const char *> buttons[] = {
            {"ToolButton2", "Change1"},       {"ToolButton3", "Edit1"},
            {"ToolButton4", "Search1"},       {"ToolButton6", "Picturepath1"},
            {"ToolButton9", "Language1"},     {"ToolButton10", "Plantfield1"},
            {"ToolButton11", "QuickSearch1"}, {"ToolButton8", "Exit1"}};
        // The expected text is read from the menu item at each call, so the same check serves both
        // languages. The ampersand is removed because it marks the access key in a menu and has no
        // place in a tooltip.
        const auto check = [&] {
            for (const auto &[name, item] : buttons) {
                const QString command = child<QAction>(main, item)->text().remove(QLatin1Char('&'));
                QCOMPARE(child<QToolButton>(main, name)->toolTip(), command);
                QCOMPARE(child<QToolButton>(main, name)->accessibleName(), command);
            }
        };
        check();
        // The loop only proves that button and menu item agree; this ties one of them to entry 76
        // of the language table.
        QCOMPARE(child<QToolButton>(main, "ToolButton9")->toolTip(),
                 f.context->text(76).remove(QLatin1Char('&')));
        lang::LanguageTable other;
        // Loads the language not in force, .44 for the row "45" and .45 for "44", so that the
        // switch really changes the texts.
        other.loadFromFile(f.path(country == QLatin1String("45") ? QStringLiteral("Wlang32.44")
                                                                 : QStringLiteral("Wlang32.45")));
        f.context->setLanguageTable(other);
        check();
    }

    // No two commands of the main window look alike, in the menu or on the tool bar.
    void noTwoCommandsShareAnIcon() {
        TMain1 main(*f.context);
        // Maps the pixels to the action that showed them first, so a failure can name both
        // actions.
        QHash<QByteArray, QString> seen;
        for (const QAction *action : main.findChildren<QAction *>()) {
            if (action->icon().isNull() || action->menu())
                continue;
            const QByteArray shown = picture(action->icon());
            QVERIFY2(!seen.contains(shown),
                     qPrintable(action->objectName() + QStringLiteral(" looks like ") +
                                seen.value(shown)));
            seen.insert(shown, action->objectName());
        }
        // Keeps the test from passing because hardly any action had an icon to compare.
        QVERIFY(seen.size() >= 9);
        // A separate set, so a button may show the same picture as its menu item without failing.
        QSet<QByteArray> onBar;
        for (const QToolButton *button :
             main.findChild<QToolBar *>()->findChildren<QToolButton *>()) {
            if (button->icon().isNull() || button->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QVERIFY2(!onBar.contains(picture(button->icon())), qPrintable(button->objectName()));
            onBar.insert(picture(button->icon()));
        }
        // As many as the buttons listed in mainWindowButtonsTellTheirCommand.
        QCOMPARE(onBar.size(), 8);
    }

    // Every window the main window opens: each tool button has a tooltip and a spoken name, and
    // the picture pages' copy buttons show a picture, not a character a font may lack.
    void everyWindowsToolButtonsAreNamed_data() {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("command");
        // Two countries times seven commands give 14 rows, named like "44 Edit1".
        for (const char *country : {"44", "45"}) {
            for (const char *command : {"Edit1", "Search1", "QuickSearch1", "Identify1",
                                        "PictureGrid1", "Samples1", "AllPlants1"})
                QTest::addRow("%s %s", country, command) << country << command;
        }
    }
    void everyWindowsToolButtonsAreNamed() {
        QFETCH(QString, country);
        QFETCH(QString, command);
        f.copyLanguageFile("Wlang32.44");
        f.copyLanguageFile("Wlang32.45");
        f.values().systemCountryCode = country;
        QVERIFY(QDir(f.program->path()).mkpath(QStringLiteral("Pollen")));
        const QString table = f.path(QStringLiteral("Pollen/Floratab.db"));
        QVERIFY(QFile::copy(QStringLiteral(FLORASTA_SAMPLE_ATLAS), table));
        // QFile::copy carries the permissions over, so a read-only sample would leave a table that
        // cannot be written.
        QFile::setPermissions(table, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TMain1 main(*f.context);
        data::TDataModule1 module(*f.session);
        f.context->setDataModule(&module);
        query::installQueryBuilderState(*f.context); // as the program start does
        ScriptedDialogs dialogs;
        QStringList unnamed;
        int windows = 0;
        // Runs while the window exists, in place of its event loop. Returning 0, the value of
        // QDialog::Rejected, ends it as if it had been dismissed.
        dialogs.modal = [&](QDialog *window) {
            ++windows;
            unnamed << unnamedButtons(*window);
            for (const char *copy :
                 {"SpeedButton1", "SpeedButton4", "SpeedButton7", "SpeedButton11"}) {
                // A window without a button of that name is passed over, so one list serves all
                // the commands.
                if (auto *button = window->findChild<QToolButton *>(QLatin1String(copy))) {
                    if (button->icon().isNull() || !button->text().isEmpty())
                        unnamed << QStringLiteral("%1 shows \"%2\"").arg(copy, button->text());
                }
            }
            return 0;
        };
        main.findChild<QAction *>(command)->trigger();
        // The module is a local, while the context belongs to the fixture and lives on, so the
        // pointer is taken back before the module is destroyed.
        f.context->setDataModule(nullptr);
        QCOMPARE(dialogs.messages().join(u'\n'), QString());
        // Without this count, a command that opened no window would pass with an empty list.
        QCOMPARE(windows, 1);
        QCOMPARE(unnamed.join(u'\n'), QString());
    }

private:
    ShellFixture f;
};

QTEST_MAIN(TstToolButtons)
#include "tst_toolbuttons.moc"
