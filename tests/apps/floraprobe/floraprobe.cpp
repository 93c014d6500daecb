// A test-only plug-in that the real floraview loads through QT_QPA_GENERIC_PLUGINS, so a test can
// work the program's menu as a user would and read what it shows, in a process of its own. It
// knows the program only by the objectNames of its window and controls.
//
// FLORASTA_PROBE_SCRIPT: steps separated by ";", run once the main window is shown:
//   dump:<label>      writes "[<label>]" and one "<item>=<caption>" line per named menu item,
//                     each caption as given, without the access key the program chose for it
//   language:<name>   opens the language pick list, moves to <name> and presses Enter
//   empty             runs the empty-table command and answers Yes
//   record:<n>[:<text>]  opens the record window, writes "focus=<control>" for the control the
//                     focus opens on, presses Tab <n> times, types <text>, then closes the window
//   dropdown          opens the query builder, shows the shape field's criteria list as a keyboard
//                     user does (Enter in the field), sends Alt+Down to the list, writes "list="
//                     and "dropdown=" (shown or hidden) a few ticks later, then closes the window
//   help              opens the record window, presses Alt+H there as a user would, then clicks
//                     into the help window through the window system and writes "help=" (shown
//                     or missing) and "helpclicks=<n>" (presses that reached it), then closes both
//   shot:<dir>        saves pictures of the main window, the record window, the query builder and
//                     the honey samples window as <dir>/<objectName>.png, for a person to look at
//                     a language's texts
//   measure:<dir>     opens the record window on its Pollen page with the measuring panel shown
//                     and saves its picture as <dir>/Measuring.png
//   quick:<text>      presses Ctrl+F in the main window, types <text> into the quick search box,
//                     writes "rows=" (each plant shown as English|local|botanic, ";" between),
//                     presses Enter, writes "record=" (English|local name) and "title=" of the
//                     record window that opens, then closes both windows
//   identify:<dir>    presses Ctrl+I in the main window, writes "focus=" (the control the window
//                     opens on), then through the window system End, Up five times and Space
//                     (the colour's second value), writes "ticked=" (that value), "rows=" (each
//                     candidate as English|matches, ";" between) and "status=", saves a picture
//                     as <dir>/Identify.png and closes the window
//   grid:<dir>        presses Ctrl+G in the main window, then Right, Down, Up in the picture grid
//                     through the window system; once its thumbnails have come writes "grid="
//                     (the plant count shown, then the name of the current cell) and saves a
//                     picture of it as <dir>/PictureGrid.png when <dir> is given; presses Enter
//                     and writes "record=" (English name) of the record window that opens, then
//                     closes both windows
//   preview:<dir>     opens the record window, presses Ctrl+P there through the window system,
//                     saves the print preview that opens as <dir>/RecordPrintPreview.png, writes
//                     "preview=shown", then closes both
//   answer:<button>   from now on answers a question that offers <button> (save, discard) with it
//   menushot:<menu>:<dir>  opens the main window's menu named <menu> as a click on the menu bar
//                     does and saves a picture of it as <dir>/<menu>.png, then closes it
//   legacy:<table>:<folder>:<dir>  runs the legacy import: picks <table> and <folder> in the two
//                     file dialogs, saves a picture of each message box as <dir>/<n>.png before it
//                     writes and closes it as any other, and answers the question at the end Yes
//   shared:<text>     opens Databases, Connect to a shared atlas..., writes "focus=" (the control
//                     the window opens on) and "default=" (its default button), types <text>
//                     through the window system, writes "typed=" (the name box's text), presses
//                     Esc there and writes "shared=closed" once the window has gone
//   f1:<item>         opens the window of the main window's menu item <item> (Main1: the main
//                     window itself), presses F1 there and Esc in the help window, both through
//                     the window system, writes "f1=<window>:<page>" and "closed=<window>", then
//                     closes the window (helpprobe.cpp)
//   helpnav           F1 in the main window, a link followed, then Alt+Left, Alt+Right and Ctrl+W
//                     in the help window; writes "back=", "forward=" (the page shown) and "help="
//                     (closed or open) (helpprobe.cpp)
//   picturepath, identifyenter   see queryprobe.h
//   title             writes "title=" (the main window's title, once it has its count)
//   allplants:<text>  opens Databases, All plants, writes what the record window's plant list
//                     shows, types <text> into it and presses Enter (see atlasprobe.h)
//   newatlas:<folder> opens Databases, New atlas..., picks <folder> and answers Yes
//   quit              closes the main window
//   menukeys:, altkeys:, stepkeys:, liststeps:  the keyboard's steps, described in keysteps.h
// FLORASTA_PROBE_OUT: the file the dumps, and any unexpected message box, are appended to.
#include "atlasprobe.h"
#include "helpprobe.h"
#include "keysteps.h"
#include "queryprobe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class Driver : public QObject {
    Q_OBJECT

public:
    Driver() { QMetaObject::invokeMethod(this, &Driver::start, Qt::QueuedConnection); }

private:
    void start() {
        // Two timers: a timer does not fire again while its own slot runs, and the empty
        // step waits in the confirmation box's event loop until the other one answers it.
        auto *answer = new QTimer(this);
        connect(answer, &QTimer::timeout, this, &Driver::answerBoxes);
        answer->start(50);
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            if (QWidget *main = mainWindow(); main && main->isVisible()) {
                poll->stop();
                run(main);
            }
        });
        poll->start(50);
    }

    static QWidget *mainWindow() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Main1"))
                return w;
        return nullptr;
    }

    void run(QWidget *main) {
        const QStringList steps =
            qEnvironmentVariable("FLORASTA_PROBE_SCRIPT").split(u';', Qt::SkipEmptyParts);
        for (const QString &step : steps) {
            const QString arg = step.section(u':', 1);
            if (keysteps::run(main, step))
                continue;
            if (step.startsWith(QLatin1String("dump:")))
                dump(main, arg);
            else if (step.startsWith(QLatin1String("language:")))
                chooseLanguage(main, arg);
            else if (step == QLatin1String("empty")) {
                m_answerYes = true;
                trigger(main, "Newdatabase1");
                m_answerYes = false;
            } else if (step.startsWith(QLatin1String("record:"))) {
                m_recordTabs = arg.section(u':', 0, 0).toInt();
                m_recordText = arg.section(u':', 1);
                m_recordOpened = false;
                trigger(main, "Edit1"); // returns when the window has closed
                m_recordTabs = -1;
            } else if (step == QLatin1String("help")) {
                m_helpTicks = 0;
                trigger(main, "Edit1"); // returns when the window has closed
                m_helpTicks = -1;
            } else if (step == QLatin1String("dropdown")) {
                m_queryTicks = 0;
                trigger(main, "Search1"); // returns when the window has closed
                m_queryTicks = -1;
            } else if (step.startsWith(QLatin1String("shot:"))) {
                m_shotDir = arg;
                shoot(main);
                trigger(main, "Edit1"); // each returns when its window has closed
                trigger(main, "Search1");
                trigger(main, "Samples1");
                m_shotDir.clear();
            } else if (step.startsWith(QLatin1String("measure:"))) {
                m_measureDir = arg;
                trigger(main, "Edit1"); // returns when the window has closed
                m_measureDir.clear();
            } else if (step.startsWith(QLatin1String("quick:"))) {
                m_quickText = arg;
                m_quickTicks = 0;
                // Through the window system, as a user's key reaches the program; the window
                // opens once the key has come through, and this step waits until it is closed.
                QTest::keyClick(main->windowHandle(), Qt::Key_F, Qt::ControlModifier);
                QDeadlineTimer deadline(20000);
                while (m_quickTicks >= 0 && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                if (m_quickTicks >= 0)
                    write(QStringLiteral("quick search not worked through: tick %1\n")
                              .arg(m_quickTicks));
                m_quickTicks = -1;
            } else if (step.startsWith(QLatin1String("identify:"))) {
                identify(main, arg);
            } else if (step.startsWith(QLatin1String("grid:"))) {
                runGrid(main, arg);
            } else if (step.startsWith(QLatin1String("preview:"))) {
                m_shotDir = arg;
                m_previewTicks = 0;
                m_previewShot = false;
                trigger(main, "Edit1"); // returns when the window has closed
                m_previewTicks = -1;
                m_shotDir.clear();
            } else if (step.startsWith(QLatin1String("shared:"))) {
                m_sharedText = arg;
                m_sharedTicks = 0;
                m_sharedTyped = -1;
                trigger(main, "SharedAtlas1"); // returns when the window has closed
                write(m_sharedTicks >= 0 ? QStringLiteral("shared=closed\n")
                                         : QStringLiteral("shared=not closed by Esc\n"));
                m_sharedTicks = -1;
            } else if (step.startsWith(QLatin1String("answer:"))) {
                m_answer = arg == QLatin1String("save")      ? QMessageBox::Save
                           : arg == QLatin1String("discard") ? QMessageBox::Discard
                                                             : QMessageBox::NoButton;
            } else if (step.startsWith(QLatin1String("menushot:"))) {
                shootMenu(main, arg.section(u':', 0, 0), arg.section(u':', 1));
            } else if (step.startsWith(QLatin1String("legacy:"))) {
                importLegacy(main, arg.split(u':'));
            } else if (step.startsWith(QLatin1String("f1:"))) {
                probe::pressF1In(main, arg);
            } else if (step == QLatin1String("helpnav")) {
                probe::walkHelpHistory(main);
            } else if (runQueryProbeStep(main, step)) {
            } else if (step == QLatin1String("title")) {
                floraprobe::writeTitle(main, &Driver::write);
            } else if (step.startsWith(QLatin1String("allplants:"))) {
                floraprobe::allPlants(main, arg, &Driver::write);
            } else if (step.startsWith(QLatin1String("newatlas:"))) {
                m_answerYes = true;
                floraprobe::newAtlas(main, arg, &Driver::write);
                m_answerYes = false;
            } else if (step == QLatin1String("quit"))
                main->close();
        }
    }

    static void trigger(QWidget *main, const char *item) {
        if (auto *action = main->findChild<QAction *>(QLatin1String(item)))
            action->trigger();
        else
            write(QStringLiteral("missing item %1\n").arg(QLatin1String(item)));
    }

    static void chooseLanguage(QWidget *main, const QString &name) {
        trigger(main, "Language1");
        auto *list = main->findChild<QListWidget *>(QStringLiteral("Sprog1"));
        const auto found =
            list ? list->findItems(name, Qt::MatchExactly) : QList<QListWidgetItem *>();
        if (found.isEmpty()) {
            write(QStringLiteral("no language %1\n").arg(name));
            return;
        }
        list->setCurrentItem(found.first());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
    }

    static void dump(QWidget *main, const QString &label) {
        QString text = QStringLiteral("[%1]\n").arg(label);
        for (QAction *action : main->findChildren<QAction *>())
            if (!action->objectName().isEmpty() &&
                !action->objectName().startsWith(QLatin1String("qt_")))
                text += action->objectName() + u'=' + keysteps::givenText(action) + u'\n';
        write(text);
    }

    // Answers the confirmation the script expects with Yes; any other box is written down and
    // closed, so a failure shows in the test instead of hanging the program.
    void answerBoxes() {
        if (m_recordTabs >= 0)
            workRecordWindow();
        if (m_queryTicks >= 0)
            workQueryBuilder();
        if (m_helpTicks >= 0)
            workHelp();
        if (m_previewTicks >= 0)
            workPreview();
        else if (!m_shotDir.isEmpty())
            shootModal();
        if (!m_measureDir.isEmpty())
            shootMeasuring();
        if (m_quickTicks >= 0)
            workQuickSearch();
        if (m_identifyTicks >= 0)
            workIdentify();
        if (m_gridTicks >= 0)
            workGrid();
        if (m_sharedTicks >= 0)
            workSharedAtlas();
        if (!m_legacyFiles.isEmpty())
            pickLegacyFile();
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!m_legacyShots.isEmpty())
            box->grab().save(m_legacyShots + QStringLiteral("/%1.png").arg(m_legacyBoxes++));
        if (m_answerYes && box->button(QMessageBox::Yes)) {
            box->button(QMessageBox::Yes)->click();
            return;
        }
        write(QStringLiteral("message: %1\n").arg(box->text()));
        if (m_answer != QMessageBox::NoButton && box->button(m_answer)) {
            box->button(m_answer)->click();
            return;
        }
        box->done(0);
    }

    // One step a tick, so every key press is handled by the event loop before the next.
    void workRecordWindow() {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window->objectName() != QLatin1String("Pollen") || !window->isVisible() ||
            !window->isActiveWindow())
            return;
        QWidget *focus = QApplication::focusWidget();
        if (!m_recordOpened) {
            m_recordOpened = true;
            write(QStringLiteral("focus=%1\n").arg(focus ? focus->objectName() : QString()));
        }
        if (m_recordTabs == 0) {
            for (const QChar c : std::as_const(m_recordText)) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(focus ? focus : window, &key);
            }
            m_recordTabs = -1;
            window->close();
            return;
        }
        --m_recordTabs;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focus ? focus : window, &tab);
    }

    // One step a tick: the list shown, Alt+Down on it, three ticks for the event loop, then
    // what is in sight.
    void workQueryBuilder() {
        if (!m_query) {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() != QLatin1String("PQuery") ||
                !window->isVisible() || !window->isActiveWindow())
                return;
            m_query = window;
        }
        auto *edit = m_query->findChild<QWidget *>(QStringLiteral("Edit4"));
        auto *list = m_query->findChild<QComboBox *>(QStringLiteral("ComboBox2"));
        if (!edit || !list) {
            write(QStringLiteral("missing Edit4 or ComboBox2\n"));
            m_query->close();
            return;
        }
        const int tick = m_queryTicks++;
        if (tick == 0) {
            // The keyboard's way to a list: the field reached with Tab, then Enter.
            edit->setFocus(Qt::TabFocusReason);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &enter);
        } else if (tick == 1) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
            QCoreApplication::sendEvent(list, &key);
        } else if (tick == 5) {
            const auto shown = [](bool visible) {
                return visible ? QStringLiteral("shown") : QStringLiteral("hidden");
            };
            write(QStringLiteral("list=%1\ndropdown=%2\n")
                      .arg(shown(list->isVisible()), shown(list->view()->isVisible())));
            list->hidePopup();
            m_query->close();
            m_query = nullptr;
            m_queryTicks = -1;
        }
    }

    // One step a tick: Alt+H in the record window, then a click into the help window, both sent
    // through the window system, where a window that a modal one blocks drops them.
    void workHelp() {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window->objectName() != QLatin1String("Pollen") || !window->isVisible())
            return;
        const int tick = m_helpTicks++;
        if (tick == 0) {
            if (!window->isActiveWindow()) {
                m_helpTicks = 0;
                return;
            }
            QTest::keyClick(window->windowHandle(), Qt::Key_H, Qt::AltModifier);
            return;
        }
        QWidget *help = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible())
                help = w;
        if (!help && tick < 40)
            return;
        write(QStringLiteral("help=%1\n")
                  .arg(help ? QStringLiteral("shown") : QStringLiteral("missing")));
        if (help) {
            auto *view = qobject_cast<QAbstractScrollArea *>(help);
            QWidget *target = view ? view->viewport() : help;
            PressCounter presses;
            target->installEventFilter(&presses);
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                              target->mapTo(help, QPoint(10, 10)));
            target->removeEventFilter(&presses);
            write(QStringLiteral("helpclicks=%1\n").arg(presses.count));
            help->close();
        }
        m_helpTicks = -1;
        window->close();
    }

    void runGrid(QWidget *main, const QString &shotDir) {
        m_gridShotDir = shotDir;
        m_gridTicks = 0;
        // A window system without a window manager leaves the window inactive, and a shortcut
        // reaches only the active window.
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main, 2000))
            write(QStringLiteral("main window not active\n"));
        QTest::keyClick(main->windowHandle(), Qt::Key_G, Qt::ControlModifier);
        QDeadlineTimer deadline(20000);
        while (m_gridTicks >= 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (m_gridTicks >= 0)
            write(QStringLiteral("grid not worked through: tick %1\n").arg(m_gridTicks));
        m_gridTicks = -1;
    }

    // One step a tick: the keys, a wait for the thumbnails, the reading and the picture, Enter
    // (posted, so the record window's loop runs with the timers going), the record, closing.
    void workGrid() {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        const int tick = m_gridTicks++;
        if (window->objectName() == QLatin1String("Pollen")) {
            auto *name = window->findChild<QLineEdit *>(QStringLiteral("EditEng_name"));
            write(QStringLiteral("record=%1\n").arg(name ? name->text() : QStringLiteral("?")));
            window->close();
            m_gridEntered = true;
            return;
        }
        if (window->objectName() != QLatin1String("PictureGrid"))
            return;
        auto *view = window->findChild<QAbstractItemView *>(QStringLiteral("PictureGridView"));
        if (!view || m_gridEntered) {
            m_gridEntered = false;
            m_gridTicks = -1;
            window->close();
            return;
        }
        if (tick == 0) {
            for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Up})
                QTest::keyClick(window->windowHandle(), key);
            return;
        }
        if (tick < 20) // about a second for the thumbnails in view
            return;
        auto *status = window->findChild<QLabel *>(QStringLiteral("PictureGridStatus"));
        write(
            QStringLiteral("grid=%1|%2\n")
                .arg(status ? status->text() : QString(), view->currentIndex().data().toString()));
        if (!m_gridShotDir.isEmpty())
            window->grab().save(m_gridShotDir + QStringLiteral("/PictureGrid.png"));
        QTimer::singleShot(0, window,
                           [window] { QTest::keyClick(window->windowHandle(), Qt::Key_Return); });
    }

    // One step a tick: type, wait for the plants, Enter (posted, so this tick ends and the
    // record window's loop runs with the timers going), read the record window, close both.
    void workQuickSearch() {
        QWidget *window = QApplication::activeModalWidget();
        // Keys go to the controls themselves: a window that a closed one gave back its place
        // need not be active again for that.
        if (!window || !window->isVisible())
            return;
        const int tick = m_quickTicks++;
        if (window->objectName() == QLatin1String("Pollen")) {
            const auto text = [window](const char *name) {
                auto *edit = window->findChild<QLineEdit *>(QLatin1String(name));
                return edit ? edit->text() : QStringLiteral("<missing %1>").arg(name);
            };
            write(QStringLiteral("record=%1|%2\ntitle=%3\n")
                      .arg(text("EditEng_name"), text("Editfin_name"), window->windowTitle()));
            window->close();
            return;
        }
        if (window->objectName() != QLatin1String("QuickSearch"))
            return;
        auto *edit = window->findChild<QLineEdit *>(QStringLiteral("QuickSearchEdit"));
        auto *view = window->findChild<QTableView *>(QStringLiteral("QuickSearchResults"));
        if (!edit || !view) {
            write(QStringLiteral("missing QuickSearchEdit or QuickSearchResults\n"));
            window->close();
            return;
        }
        if (m_quickEntered) {
            m_quickEntered = false;
            m_quickTicks = -1;
            window->close();
            return;
        }
        if (tick == 0) {
            QTest::keyClicks(edit, m_quickText);
            return;
        }
        QAbstractItemModel *model = view->model();
        if (model->rowCount() == 0 && tick < 40)
            return;
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList names;
            // The names only: a picture column has no text.
            for (int column = 0; column < model->columnCount(); ++column) {
                if (const QVariant name = model->index(row, column).data(); name.isValid())
                    names << name.toString();
            }
            rows << names.join(u'|');
        }
        write(QStringLiteral("rows=%1\n").arg(rows.join(u';')));
        m_quickEntered = true;
        QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
    }

    void identify(QWidget *main, const QString &dir) {
        m_identifyDir = dir;
        m_identifyTicks = 0;
        // Through the window system, as a user's key reaches the program.
        // Without a window manager (a bare X server) nothing activates the window; a shortcut
        // reaches only an active one.
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main, 5000))
            write(QStringLiteral("the main window did not become active\n"));
        QTest::keyClick(main->windowHandle(), Qt::Key_I, Qt::ControlModifier);
        QDeadlineTimer deadline(20000);
        while (m_identifyTicks >= 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (m_identifyTicks >= 0)
            write(QStringLiteral("identification not worked through: tick %1\n")
                      .arg(m_identifyTicks));
        m_identifyTicks = -1;
    }

    // One key a tick, each through the window system to whichever control has the focus.
    void workIdentify() {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || window->objectName() != QLatin1String("Identify"))
            return;
        const int tick = m_identifyTicks++;
        QWindow *keys = window->windowHandle();
        if (tick == 0) {
            QWidget *focus = QApplication::focusWidget();
            write(QStringLiteral("focus=%1\n").arg(focus ? focus->objectName() : QString()));
            QTest::keyClick(keys, Qt::Key_End);
        } else if (tick <= 5) {
            QTest::keyClick(keys, Qt::Key_Up);
        } else if (tick == 6) {
            QTest::keyClick(keys, Qt::Key_Space);
        } else {
            auto *view = window->findChild<QTableView *>(QStringLiteral("IdentifyResults"));
            QAbstractItemModel *model = view ? view->model() : nullptr;
            if (model && model->rowCount() == 0 && tick < 60)
                return;
            auto *tree =
                window->findChild<QAbstractItemView *>(QStringLiteral("IdentifyCharacteristics"));
            QStringList rows;
            for (int row = 0; model && row < model->rowCount(); ++row)
                rows << model->index(row, 2).data().toString() + u'|' +
                            model->index(row, 5).data().toString();
            auto *status = window->findChild<QLabel *>(QStringLiteral("IdentifyStatus"));
            write(QStringLiteral("ticked=%1\nrows=%2\nstatus=%3\n")
                      .arg(tree ? tree->currentIndex().data().toString() : QString(),
                           rows.join(u';'), status ? status->text() : QString()));
            if (!window->grab().save(m_identifyDir + QStringLiteral("/Identify.png")))
                write(QStringLiteral("cannot save the picture in %1\n").arg(m_identifyDir));
            m_identifyTicks = -1;
            window->close();
        }
    }

    struct PressCounter : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::MouseButtonPress)
                ++count;
            return false;
        }
    };

    void shoot(QWidget *window) const {
        const QString file = m_shotDir + u'/' + window->objectName() + QStringLiteral(".png");
        if (!window->grab().save(file))
            write(QStringLiteral("cannot save %1\n").arg(file));
    }

    void shootMenu(QWidget *main, const QString &name, const QString &dir) const {
        auto *menu = main->findChild<QMenu *>(name);
        auto *bar = main->findChild<QMenuBar *>();
        if (!menu || !bar) {
            write(QStringLiteral("no menu %1\n").arg(name));
            return;
        }
        bar->setActiveAction(menu->menuAction());
        QDeadlineTimer deadline(5000);
        while (!menu->isVisible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QString file = dir + u'/' + name + QStringLiteral(".png");
        if (!menu->grab().save(file))
            write(QStringLiteral("cannot save %1\n").arg(file));
        menu->hide();
    }

    void importLegacy(QWidget *main, const QStringList &args) {
        if (args.size() != 3) {
            write(QStringLiteral("legacy takes a table, a folder and a folder for pictures\n"));
            return;
        }
        m_legacyFiles = args.mid(0, 2);
        m_legacyShots = args[2];
        m_answerYes = true;
        trigger(main, "ImportLegacy1"); // returns when the command has ended
        m_answerYes = false;
        m_legacyShots.clear();
        m_legacyFiles.clear();
    }

    void pickLegacyFile() {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        const QFileInfo pick(m_legacyFiles.takeFirst());
        write(QStringLiteral("file dialog: %1\n").arg(dialog->windowTitle()));
        // Typed, as a user does: selectFile would wait for the dialog to list the folder.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(pick.absoluteFilePath());
        // Later, from the event loop: a box the dialog raises on accepting is then answered by
        // this timer as any other.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }

    void shootModal() {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || qobject_cast<QMessageBox *>(window) || !window->isVisible() ||
            !window->isActiveWindow())
            return;
        shoot(window);
        window->close();
    }

    void shootMeasuring() {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window->objectName() != QLatin1String("Pollen") || !window->isVisible())
            return;
        if (auto *tabs = window->findChild<QTabBar *>(QStringLiteral("TabSet1")))
            tabs->setCurrentIndex(3);
        if (auto *button = window->findChild<QAbstractButton *>(QStringLiteral("MeasureButton3")))
            button->setChecked(true);
        QCoreApplication::processEvents();
        const QString file = m_measureDir + QStringLiteral("/Measuring.png");
        if (!window->grab().save(file))
            write(QStringLiteral("cannot save %1\n").arg(file));
        window->close();
    }

    // Ctrl+P in the record window, then, once the preview has had time to make its page, its
    // picture; one step a tick.
    // Once the window is active: what has the focus and what Enter would press, then the keys
    // as a user's come, through the window system; the probe closes the window itself only
    // when Esc did not.
    void workSharedAtlas() {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() ||
            window->objectName() != QLatin1String("SharedAtlasDlg"))
            return;
        if (++m_sharedTicks > 80) {
            m_sharedTicks = -1;
            window->close();
            return;
        }
        if (m_sharedTyped < 0 && window->isActiveWindow()) {
            QWidget *focus = QApplication::focusWidget();
            while (focus && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            QString byDefault;
            for (auto *button : window->findChildren<QPushButton *>())
                if (button->isDefault())
                    byDefault = button->objectName();
            write(QStringLiteral("focus=%1\ndefault=%2\n")
                      .arg(focus ? focus->objectName() : QString(), byDefault));
            QTimer::singleShot(0, window, [window, text = m_sharedText] {
                for (const QChar c : text)
                    QTest::keyClick(window->windowHandle(), c.toLatin1());
            });
            m_sharedTyped = m_sharedTicks;
        } else if (m_sharedTyped >= 0 && m_sharedTicks == m_sharedTyped + 5) {
            auto *name = window->findChild<QComboBox *>(QStringLiteral("NameBox"));
            write(QStringLiteral("typed=%1\n").arg(name ? name->currentText() : QString()));
            QTimer::singleShot(
                0, window, [window] { QTest::keyClick(window->windowHandle(), Qt::Key_Escape); });
        }
    }

    void workPreview() {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        const bool record = window->objectName() == QLatin1String("Pollen");
        // Without a window manager the record window may not get the focus back.
        if (record && m_previewShot) {
            window->close();
            return;
        }
        if (!window->isActiveWindow())
            return;
        ++m_previewTicks;
        if (record && m_previewTicks == 5) {
            QTimer::singleShot(0, window, [window] {
                QTest::keyClick(window->windowHandle(), Qt::Key_P, Qt::ControlModifier);
            });
        } else if (record && m_previewTicks > 60) {
            write(QStringLiteral("preview=missing\n"));
            window->close();
        } else if (window->objectName() == QLatin1String("RecordPrintPreview") &&
                   m_previewTicks > 25) {
            window->resize(900, 800);
            shoot(window);
            write(QStringLiteral("preview=shown\n"));
            m_previewShot = true;
            window->close();
        }
    }

    static void write(const QString &text) {
        QFile out(qEnvironmentVariable("FLORASTA_PROBE_OUT"));
        if (out.open(QIODevice::Append))
            out.write(text.toUtf8());
    }

    bool m_answerYes = false;
    int m_recordTabs = -1; // Tab presses left in the record window; -1 when it is not worked
    bool m_recordOpened = false;
    int m_queryTicks = -1;   // ticks spent in the query builder; -1 when it is not worked
    int m_helpTicks = -1;    // ticks spent on help from the record window; -1 when not worked
    int m_quickTicks = -1;   // ticks spent in the quick search; -1 when it is not worked
    int m_previewTicks = -1; // ticks spent on the print preview; -1 when it is not worked
    int m_sharedTicks = -1;  // ticks spent on the shared atlas window; -1 when not worked
    QString m_sharedText;
    int m_sharedTyped = -1; // the tick the text was typed at
    bool m_previewShot = false;
    bool m_quickEntered = false;
    int m_identifyTicks = -1; // ticks spent in the identification; -1 when it is not worked
    QString m_identifyDir;    // where the identify step saves its picture
    int m_gridTicks = -1;     // ticks spent in the picture grid; -1 when it is not worked
    bool m_gridEntered = false;
    QString m_gridShotDir;
    QString m_quickText;
    QPointer<QWidget> m_query;
    QString m_recordText;
    QStringList m_legacyFiles; // what the legacy step picks in the file dialogs still to come
    QString m_legacyShots;     // where it saves the message boxes' pictures
    int m_legacyBoxes = 0;
    QString m_shotDir; // where the shot step saves its pictures; empty when it is not running
    QString m_measureDir;
    QMessageBox::StandardButton m_answer = QMessageBox::NoButton;
};

} // namespace

class FloraProbe : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "floraprobe.json")

public:
    QObject *create(const QString &, const QString &) override { return new Driver; }
};

#include "floraprobe.moc"
