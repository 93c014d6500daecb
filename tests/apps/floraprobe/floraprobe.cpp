// A test-only plug-in that the real floraview loads through QT_QPA_GENERIC_PLUGINS, so a test can
// work the program's menu as a user would and read what it shows, in a process of its own. It
// knows the program only by the objectNames of its window and controls.
//
// FLORASTA_PROBE_SCRIPT: steps separated by ";", run once the main window is shown:
//   dump:<label>      writes "[<label>]" and one "<item>=<caption>" line per named menu item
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
//   shot:<dir>        saves pictures of the main window, the record window and the query builder
//                     as <dir>/<objectName>.png, for a person to look at a language's texts
//   quick:<text>      presses Ctrl+F in the main window, types <text> into the quick search box,
//                     writes "rows=" (each plant shown as English|local|botanic, ";" between),
//                     presses Enter, writes "record=" (English|local name) and "title=" of the
//                     record window that opens, then closes both windows
//   answer:<button>   from now on answers a question that offers <button> (save, discard) with it
//   menushot:<menu>:<dir>  opens the main window's menu named <menu> as a click on the menu bar
//                     does and saves a picture of it as <dir>/<menu>.png, then closes it
//   legacy:<table>:<folder>:<dir>  runs the legacy import: picks <table> and <folder> in the two
//                     file dialogs, saves a picture of each message box as <dir>/<n>.png before it
//                     writes and closes it as any other, and answers the question at the end Yes
//   quit              closes the main window
// FLORASTA_PROBE_OUT: the file the dumps, and any unexpected message box, are appended to.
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
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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
                m_shotDir.clear();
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
            } else if (step.startsWith(QLatin1String("answer:"))) {
                m_answer = arg == QLatin1String("save")      ? QMessageBox::Save
                           : arg == QLatin1String("discard") ? QMessageBox::Discard
                                                             : QMessageBox::NoButton;
            } else if (step.startsWith(QLatin1String("menushot:"))) {
                shootMenu(main, arg.section(u':', 0, 0), arg.section(u':', 1));
            } else if (step.startsWith(QLatin1String("legacy:"))) {
                importLegacy(main, arg.split(u':'));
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
                text += action->objectName() + u'=' + action->text() + u'\n';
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
        if (!m_shotDir.isEmpty())
            shootModal();
        if (m_quickTicks >= 0)
            workQuickSearch();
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
            for (int column = 0; column < model->columnCount(); ++column)
                names << model->index(row, column).data().toString();
            rows << names.join(u'|');
        }
        write(QStringLiteral("rows=%1\n").arg(rows.join(u';')));
        m_quickEntered = true;
        QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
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

    static void write(const QString &text) {
        QFile out(qEnvironmentVariable("FLORASTA_PROBE_OUT"));
        if (out.open(QIODevice::Append))
            out.write(text.toUtf8());
    }

    bool m_answerYes = false;
    int m_recordTabs = -1; // Tab presses left in the record window; -1 when it is not worked
    bool m_recordOpened = false;
    int m_queryTicks = -1; // ticks spent in the query builder; -1 when it is not worked
    int m_helpTicks = -1;  // ticks spent on help from the record window; -1 when not worked
    int m_quickTicks = -1; // ticks spent in the quick search; -1 when it is not worked
    bool m_quickEntered = false;
    QString m_quickText;
    QPointer<QWidget> m_query;
    QString m_recordText;
    QStringList m_legacyFiles; // what the legacy step picks in the file dialogs still to come
    QString m_legacyShots;     // where it saves the message boxes' pictures
    int m_legacyBoxes = 0;
    QString m_shotDir; // where the shot step saves its pictures; empty when it is not running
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
