/*
 * Builds the main window, runs its commands and keeps its captions, title and status bar up to
 * date. buildMenu() makes an action for each command and buildToolBar() finds these by object
 * name, so the menu has to come first. A command started from a menu, a shortcut or a button goes
 * through the same action, and so through the error guard and the title's refresh in addItem().
 * Captions follow the language through the row number in an action's "tag" property. Showing the
 * window starts the watch on unsaved edits, and closing it asks about them.
 */
#include "tmain1.h"

#include "lang/addedtexts.h"

#include "pendingeditstatus.h"

#include "atlastitle.h"
#include "backgroundimage.h"
#include "mainimages.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "platform/ui/accesskeys.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/screencentre.h"
#include "records/pendingedit.h"
#include "records/tpollen.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace florasta::shell {

namespace {

// The height counts the tool bar but not the menu bar: 477 less the tool bar's 29 leaves 448 for
// the picture.
constexpr QSize ClientSize(569, 477);
constexpr int ToolBarHeight = 29;

// The gap has no parent here; the tool bar takes ownership when it is added. It takes no focus, so
// the Tab key passes it by.
QWidget *separator(int width) {
    auto *gap = new QWidget;
    gap->setFixedWidth(width);
    gap->setFocusPolicy(Qt::NoFocus);
    return gap;
}

// "E&xit" becomes "Exit", fit for a tool tip and a screen reader.
QString withoutAccessKey(QString caption) {
    return caption.remove(u'&');
}

} // namespace

TMain1::TMain1(app::ProgramContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_placement(this, QStringLiteral("floraview"), QStringLiteral("pollen")) {
    setObjectName(QStringLiteral("Main1"));
    platform::setHelpPage(this, QStringLiteral("200.html"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);
    setPalette([this] {
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::Dark)); // the application workspace
        return p;
    }());

    // Made before the menu, since the handler of each action uses it. The window is its parent and
    // deletes it.
    m_atlasTitle =
        new AtlasTitle(context, this, QStringLiteral("Florasta ") + QLatin1String(Version));
    buildMenu();
    platform::keepAccessKeys(menuBar());
    buildToolBar();
    buildClientArea();
    // The client area holds the tool bar; the menu bar lies above it.
    resize(ClientSize.width(), ClientSize.height() + menuBar()->sizeHint().height());
    // This is only the starting position: the first showEvent() restores the remembered placement.
    platform::centreOnScreen(this);

    OpenDialog1.defaultSuffix = QStringLiteral("DB");
    OpenDialog1.fileName = QStringLiteral("FLORATAB.DB");

    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        // The help file is looked up when the key is pressed, so a path set after this constructor
        // still counts.
        platform::guarded(this, [this] { platform::showHelpTopic(values().helpFile, 200); });
    });
    connect(&m_context, &app::ProgramContext::languageChanged, this, [this] {
        platform::guarded(this, [this] {
            // The title and the pending-edit message hold translated words too, so they are made
            // again along with the captions. m_pendingEdit is null until the window has been shown
            // with a data module.
            fillLanguageRows();
            Assign_lang();
            m_atlasTitle->retranslate();
            if (m_pendingEdit)
                m_pendingEdit->update();
        });
    });

    // Comes last, when the menu, the tool bar and the lists exist.
    FormCreate();
}

TMain1::~TMain1() = default;

app::RunValues &TMain1::values() {
    return m_context.values();
}

// Adds one command. Without a menu the action goes straight onto the menu bar. A negative `tag`
// leaves the property unset, and Assign_lang() then keeps the caption as it is; a negative `image`
// means no icon. The object name matters, because buildToolBar() and Assign_lang() find actions by
// it.
QAction *TMain1::addItem(QMenu *menu, const char *name, const QString &caption, int tag, int image,
                         void (TMain1::*handler)()) {
    auto *action = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (tag >= 0)
        action->setProperty("tag", tag);
    if (image >= 0)
        action->setIcon(mainImage(image));
    // Every command runs inside the error boundary: a failing command is reported and the
    // menu goes on working.
    // A command may switch the atlas or add and delete plants (the record window closes before
    // it returns): the title names the atlas and its count afresh after each.
    connect(action, &QAction::triggered, this, [this, handler] {
        platform::guarded(this, [this, handler] { (this->*handler)(); });
        // A guard of its own, apart from the command's, so that the title is refreshed even after
        // a command that failed.
        platform::guarded(this, [this] { m_atlasTitle->refresh(); });
    });
    return action;
}

void TMain1::buildMenu() {
    QMenuBar *bar = menuBar();
    const lang::LanguageTable &table = m_context.languageTable();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The tag is set on the menu's own action because Assign_lang() goes through the QActions;
    // from there it reaches the menu by action->menu().
    const auto submenu = [&](const char *name, int tag) {
        QMenu *menu = bar->addMenu(table.row(tag));
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        menu->menuAction()->setProperty("tag", tag);
        return menu;
    };
    using M = MainImage;

    QMenu *file = submenu("File1", 2);
    addItem(file, "Exit1", table.row(4), 4, int(M::Exit), &TMain1::Exit1Click);
    file->addSeparator();
    // The value of the Added enumerator is itself the row number, so it serves both to fetch the
    // caption and as the tag. These items have no icon.
    const auto added = [&](const char *name, lang::Added row, void (TMain1::*handler)()) {
        addItem(file, name, table.row(int(row)), int(row), -1, handler);
    };
    added("ExportCsv1", lang::Added::ExportCsvItem, &TMain1::ExportCsv1Click);
    added("ImportCsv1", lang::Added::ImportCsvItem, &TMain1::ImportCsv1Click);
    added("ImportLegacy1", lang::Added::ImportLegacyItem, &TMain1::ImportLegacy1Click);
    added("PrintAtlas1", lang::Added::PrintAtlasItem, &TMain1::PrintAtlas1Click);
    added("OpenMicrograph1", lang::Added::OpenMicrographItem, &TMain1::OpenMicrograph1Click);

    QMenu *database = submenu("database1", 39);
    addItem(database, "Edit1", table.row(111), 111, int(M::Edit), &TMain1::Edit1Click);
    addItem(database, "Search1", table.row(124), 124, int(M::Search), &TMain1::Search1Click);
    // This caption is no row of the language table, hence the tag of -1: it reads the same in
    // every language.
    addItem(database, "Change1", QStringLiteral("Change"), -1, int(M::Change),
            &TMain1::Change1Click);
    QAction *quick =
        addItem(database, "QuickSearch1", table.row(int(lang::Added::QuickSearchItem)),
                int(lang::Added::QuickSearchItem), int(M::QuickSearch), &TMain1::QuickSearch1Click);
    quick->setShortcut(QKeySequence::Find);
    // The shortcut works while this window is the active one, and leaves the key free for other
    // windows.
    quick->setShortcutContext(Qt::WindowShortcut);
    QAction *identify =
        addItem(database, "Identify1", table.row(int(lang::Added::IdentifyItem)),
                int(lang::Added::IdentifyItem), int(M::Identify), &TMain1::Identify1Click);
    identify->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    identify->setShortcutContext(Qt::WindowShortcut);
    QAction *grid = addItem(database, "PictureGrid1", table.row(int(lang::Added::PictureGridItem)),
                            int(lang::Added::PictureGridItem), -1, &TMain1::PictureGrid1Click);
    grid->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    grid->setShortcutContext(Qt::WindowShortcut);
    addItem(database, "Samples1", table.row(int(lang::Added::SamplesItem)),
            int(lang::Added::SamplesItem), -1, &TMain1::Samples1Click);
    addItem(database, "SharedAtlas1", table.row(int(lang::Added::SharedAtlasItem)),
            int(lang::Added::SharedAtlasItem), -1, &TMain1::SharedAtlas1Click);
    addItem(database, "NewAtlas1", table.row(int(lang::Added::NewAtlasItem)),
            int(lang::Added::NewAtlasItem), -1, &TMain1::NewAtlas1Click);
    addItem(database, "AllPlants1", table.row(int(lang::Added::AllPlantsItem)),
            int(lang::Added::AllPlantsItem), -1, &TMain1::AllPlants1Click);

    QMenu *config = submenu("Config1", 74);
    addItem(config, "Picturepath1", table.row(379), 379, int(M::PicturePath),
            &TMain1::Picturepath1Click);
    addItem(config, "Plantfield1", table.row(380), 380, int(M::PlantField),
            &TMain1::Plantfield1Click);
    addItem(config, "Language1", table.row(76), 76, int(M::Language), &TMain1::Language1Click);
    addItem(config, "Newdatabase1", QStringLiteral("New database Start"), -1, -1,
            &TMain1::Newdatabase1Click);

    QMenu *help = submenu("Help1", 155);
    addItem(help, "Contents1", QStringLiteral("&Contents"), -1, -1, &TMain1::Contents1Click);
    addItem(help, "About1", QStringLiteral("&About Florast"), -1, -1, &TMain1::About1Click);

    // The null menu makes this an entry on the menu bar itself, beside the submenus.
    addItem(nullptr, "Exit2", QStringLiteral("E&xit"), -1, -1, &TMain1::Exit2Click);
}

void TMain1::buildToolBar() {
    ToolBar1 = addToolBar(QString());
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(ToolBarHeight);
    ToolBar1->setIconSize(QSize(16, 16));
    // The context menu of the main window lists its tool bars to show or hide; with this action
    // disabled the user cannot hide the bar.
    ToolBar1->toggleViewAction()->setEnabled(false);

    const auto button = [&](const char *name, const char *item) {
        // `item` must be a name given in buildMenu(), as the action found is used unchecked.
        auto *action = findChild<QAction *>(QLatin1String(item));
        auto *b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setIcon(action->icon());
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Assign_lang() reads this property to find the action whose caption the button speaks.
        b->setProperty("item", QLatin1String(item)); // keeps its accessible name with the item's
        b->setAccessibleName(withoutAccessKey(action->text()));
        b->setToolTip(b->accessibleName());
        // The click triggers the action and does not call the handler, so the button shares the
        // action's guard and the title's refresh.
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
        ToolBar1->addWidget(b);
    };
    ToolBar1->addWidget(separator(8));
    button("ToolButton2", "Change1");
    button("ToolButton3", "Edit1");
    button("ToolButton4", "Search1");
    ToolBar1->addWidget(separator(8));
    button("ToolButton6", "Picturepath1");
    button("ToolButton9", "Language1");
    button("ToolButton10", "Plantfield1");
    button("ToolButton11", "QuickSearch1");
    // The wide gap keeps Exit apart from the other commands, at the bar's far end whatever the
    // window's width and the style's button size.
    auto *gap = separator(0);
    // separator() fixed both the least and the greatest width at 0. Both must be set anew, or the
    // gap could not grow in spite of its Expanding policy.
    gap->setMinimumWidth(8);
    gap->setMaximumWidth(QWIDGETSIZE_MAX);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(gap);
    button("ToolButton8", "Exit1");
    // The button that shows the commands a narrow window cannot fit; unnamed, a screen reader
    // would take the name of the command beside it.
    if (auto *more = ToolBar1->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))) {
        // Qt makes this button itself, so it has no "item" property; that is how Assign_lang()
        // tells it from the others.
        more->setAccessibleName(m_context.text(int(lang::Added::MoreCommandsHint)));
        more->setToolTip(more->accessibleName());
    }
}

void TMain1::buildClientArea() {
    Image1 = new BackgroundImage(QStringLiteral(":/images/background.jpg"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The bevel frames the picture; the same area, drawn by the picture's own frame.
    Image1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setCentralWidget(Image1);

    Sprog1 = new QListWidget(Image1);
    Sprog1->setObjectName(QStringLiteral("Sprog1"));
    // The list lies on the picture, which begins below the tool bar: 40 from the top of the client
    // area is 40 - 29 = 11 here.
    Sprog1->setGeometry(272, 40 - ToolBarHeight, 105, 68);
    Sprog1->setUniformItemSizes(true);
    Sprog1->hide();
    // As the pick list: a click chooses, and so does Enter after the arrow keys.
    const auto choose = [this] { platform::guarded(this, [this] { Sprog1Click(); }); };
    connect(Sprog1, &QListWidget::itemClicked, this, choose);
    connect(Sprog1, &QListWidget::activated, this, choose);

    langnames = new QListWidget(Image1);
    // Belongs to the picture like the list above, and is hidden from the start.
    langnames->setObjectName(QStringLiteral("langnames"));
    langnames->hide();
}

void TMain1::showEvent(QShowEvent *event) {
    platform::guarded(this, [&] {
        // Only the first showing restores the placement; after a later hide and show the window
        // stays where the user left it.
        if (!m_placementRestored) {
            m_placementRestored = true;
            m_placement.restore();
        }
        FormShow();
        // Cannot be done in the constructor, since the data module is made after this window.
        followPendingEdit();
    });
    // Stands outside the guard, so the base class gets the event even when the set-up above has
    // failed.
    QMainWindow::showEvent(event);
}

// Ends the program's work in order: the question about an unsaved record, the placement, the help
// window, then closed(), on which runFloraview() quits the event loop.
void TMain1::closeEvent(QCloseEvent *event) {
    platform::guarded(this, [&] {
        // The record window leaves its record in edit state, and ending the program would
        // discard it: the user chooses to save it, discard it or go on.
        if (m_context.hasDataModule() && !askAboutPendingEdit()) {
            // An ignored event keeps the window open, and the placement is not saved.
            event->ignore();
            return;
        }
        m_placement.save();
        QMainWindow::closeEvent(event);
        if (!event->isAccepted())
            return;
        platform::closeHelp();
        emit closed();
    });
}

// Called at each showing. The follower is made once, and the table is handed to it each time;
// without a data module nothing happens.
void TMain1::followPendingEdit() {
    if (!m_context.hasDataModule())
        return;
    if (!m_pendingEdit)
        m_pendingEdit = std::make_unique<PendingEditStatus>(
            [this](const QString &text) {
                // A label of its own: a menu's status tips would wipe a plain message.
                if (!m_pendingEditLabel) {
                    // Made on the first message. PendingEditStatus sends none before a first edit,
                    // so until then there is neither a label nor, from here, a status bar.
                    m_pendingEditLabel = new QLabel(this);
                    m_pendingEditLabel->setObjectName(QStringLiteral("PendingEdit"));
                    statusBar()->addWidget(m_pendingEditLabel, 1);
                }
                m_pendingEditLabel->setText(text);
                m_pendingEditLabel->setAccessibleName(text);
                // An empty text means that nothing is pending, and the bar gives its space back to
                // the picture.
                statusBar()->setVisible(!text.isEmpty());
            },
            [this] { return values().plantField; });
    // The column name is fetched by the callback above whenever a text is made, so a change of
    // plantField needs no new follower.
    m_pendingEdit->setTable(&m_context.dataModule().Florasta());
}

// Returns false when the user wants to go on with the edit, and closeEvent() then keeps the window
// open. Needs a data module, which the caller checks first.
bool TMain1::askAboutPendingEdit() {
    engine::Table &table = m_context.dataModule().Florasta();
    return records::askAboutPendingEdit(table, records::pendingEditName(table, values().plantField),
                                        this);
}

void TMain1::Edit1Click() {
    platform::guarded(this, [&] { records::showRecordWindow(m_context, this); });
}

void TMain1::Exit1Click() {
    // close() sends a close event, so the question about an unsaved record is asked here as well.
    close();
}

void TMain1::Exit2Click() {
    close();
}

void TMain1::fillLanguageRows() {
    // Emptied first, or a change of language would add the new rows below the old ones.
    Sprog1->clear();
    Sprog1->addItems(m_context.languageTable().rows());
}

// Puts the captions of the language in force on the tagged actions, then on the buttons. The order
// matters: a button takes its name from its action's new text.
void TMain1::Assign_lang() {
    for (QAction *action : findChildren<QAction *>()) {
        const QVariant tag = action->property("tag");
        // Items made with a tag of -1, such as "Change" or "E&xit", keep the caption they were
        // given.
        if (!tag.isValid())
            continue;
        const QString caption = m_context.text(tag.toInt());
        if (QMenu *menu = action->menu())
            menu->setTitle(caption);
        action->setText(caption);
    }
    for (auto *b : ToolBar1->findChildren<QToolButton *>()) {
        const QString item = b->property("item").toString();
        // No item name means Qt's own button for the commands that do not fit, which has no action
        // to take a name from.
        if (item.isEmpty()) {
            b->setAccessibleName(m_context.text(int(lang::Added::MoreCommandsHint)));
            b->setToolTip(b->accessibleName());
            continue;
        }
        if (auto *action = findChild<QAction *>(item)) {
            // The buttons show only an icon, so the caption goes to the accessible name and the
            // tool tip.
            b->setAccessibleName(withoutAccessKey(action->text()));
            b->setToolTip(b->accessibleName());
        }
    }
}

} // namespace florasta::shell
