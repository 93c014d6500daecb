// The Search command from the real program start on the sample atlas, worked from the keyboard
// alone: a plant name typed, the run started, the plant in the result list.
#include "shell/programstart.h"
#include "shell/tmain1.h"

#include "query/tpquery.h"

#include "platform/registry.h"
#include "support/scripteddialogs.h"
#include "support/storedsettings.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace florasta;

namespace {

// Presses `key` on whatever holds the focus, as a user at the keyboard does.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing holds the focus");
    QTest::keyClick(focus, key, modifiers);
}

} // namespace

class TstMainSearch : public QObject {
    Q_OBJECT

private slots:
    void typedPlantNameIsFound() {
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("Pollen")));
        QVERIFY(QFile::copy(QStringLiteral(FLORASTA_SAMPLE_ATLAS),
                            data.filePath(QStringLiteral("Pollen/Floratab.db"))));
        support::storeSetting(QStringLiteral("Maindatadir"),
                              data.filePath(QStringLiteral("Pollen/")));
        // "Plant Name" searches the local name; the list names plants by the English one.
        const QString local = QStringLiteral("Mælkebøtte");
        const QString plant = QStringLiteral("Dandelion");

        platform::ScriptedDialogs dialogs;
        QStringList found;
        bool opened = false;
        dialogs.modal = [&](QDialog *dialog) {
            auto *window = qobject_cast<query::TPQuery *>(dialog);
            if (!window)
                return int(QDialog::Rejected);
            opened = true;
            work(*window, local, found);
            window->close();
            return int(QDialog::Rejected);
        };

        shell::Floraview program;
        program.mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&program.mainWindow()));
        auto *search = program.mainWindow().findChild<QAction *>(QStringLiteral("Search1"));
        QVERIFY(search);
        search->trigger();

        QVERIFY(opened);
        QCOMPARE(found, QStringList{plant});
        QCOMPARE(dialogs.messages(), QStringList());
    }

private:
    // Plant Name, Enter, the name in the entry dialog, Enter; the proposal accepted with Tab
    // and Space; the run started with Space on the run button, which then holds the focus.
    static void work(query::TPQuery &window, const QString &plant, QStringList &found) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.searchEdit(1)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        QTRY_VERIFY(QApplication::focusWidget() &&
                    QApplication::focusWidget()->objectName() == QStringLiteral("Edit1") &&
                    QApplication::focusWidget()->window() != &window);
        QTest::keyClicks(QApplication::focusWidget(), plant);
        press(Qt::Key_Return);
        QTRY_VERIFY(QApplication::activeWindow() == &window);

        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Memo2"));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("SpeedButton14"));
        press(Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("SpeedButton11"));

        QSignalSpy finished(&window, &query::TPQuery::runFinished);
        press(Qt::Key_Space);
        QVERIFY(finished.count() == 1 || finished.wait(20000));
        auto *list = window.findChild<QListView *>(QStringLiteral("ListBox2"));
        QVERIFY(list->isVisible());
        QCOMPARE(QApplication::focusWidget(), list);
        for (int row = 0; row < list->model()->rowCount(); ++row)
            found << list->model()->index(row, 0).data().toString();
    }
};

QTEST_MAIN(TstMainSearch)
#include "tst_mainsearch.moc"
