/*
 * Turns a help file path with a topic number or page name into a page on disk and shows it in one
 * reused window. The public show functions all end in show(), which reports a missing folder when
 * it gets an empty page, and otherwise makes the window if there is none, places it over the
 * active modal window and loads the page. The window pointer and the button texts are shared
 * state: texts set before the window exists are kept and handed over when it is made.
 */
#include "helpviewer.h"

#include "errorreport.h"
#include "helpwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace florasta::platform {

namespace {

// The window deletes itself on close; the QPointer then turns null, which tells show() to make a
// new one.
QPointer<HelpWindow> &window() {
    static QPointer<HelpWindow> browser;
    return browser;
}

HelpTexts &texts() {
    static HelpTexts shown;
    return shown;
}

// A modal window blocks every window but its own, so the help window belongs to the modal window
// it is opened over, and moves to the next owner before that window goes away.
class HelpOwner : public QObject {
public:
    static void follow(QTextBrowser *browser) {
        static HelpOwner watcher;
        QWidget *modal = QApplication::activeModalWidget();
        // A window cannot be its own parent.
        if (modal == browser)
            modal = nullptr;
        if (browser->parentWidget() == modal)
            return;
        if (QWidget *old = browser->parentWidget())
            old->removeEventFilter(&watcher);
        // setParent hides the window and may lose its place, so both are read beforehand; show()
        // makes it visible again afterwards.
        const QRect geometry = browser->geometry();
        const bool visible = browser->isVisible();
        browser->setParent(modal, Qt::Window);
        if (visible)
            browser->setGeometry(geometry);
        if (modal)
            modal->installEventFilter(&watcher);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The owner hides before it is destroyed, and a parent deletes its children: letting go
        // here keeps the help window alive. False is returned so that the owner still handles its
        // own event.
        if (event->type() == QEvent::Hide) {
            QTextBrowser *browser = window();
            if (browser && browser->parentWidget() == watched) {
                watched->removeEventFilter(this);
                const QRect geometry = browser->geometry();
                const bool visible = browser->isVisible();
                browser->setParent(nullptr, Qt::Window);
                if (visible) {
                    browser->setGeometry(geometry);
                    browser->show();
                }
            }
        }
        return false;
    }
};

void show(const QString &helpFile, const QString &page) {
    if (page.isEmpty()) {
        reportError(QStringLiteral("The help pages cannot be found in %1")
                        .arg(QDir::toNativeSeparators(helpFolder(helpFile))));
        return;
    }
    auto &browser = window();
    if (!browser) {
        browser = new HelpWindow;
        browser->setTexts(texts());
    }
    HelpOwner::follow(browser);
    const qsizetype hash = page.indexOf(u'#');
    QUrl url = QUrl::fromLocalFile(hash < 0 ? page : page.left(hash));
    // fromLocalFile would take "#" as part of the file name, so the anchor travels as the URL's
    // fragment: "200.html#tools" loads 200.html at "tools".
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    browser->setSource(url);
    browser->show();
    browser->raise();
    browser->activateWindow();
}

} // namespace

QString helpFolder(const QString &helpFile) {
    const QFileInfo info(helpFile);
    // Only the last suffix is dropped: "help/pollen.v2.hlp" gives "help/pollen.v2/".
    return info.path() + u'/' + info.completeBaseName() + u'/';
}

QString helpPage(const QString &helpFile, int topic) {
    const QString folder = helpFolder(helpFile);
    if (!QFileInfo(folder).isDir())
        return {};
    if (topic > 0) {
        const QString page = folder + QString::number(topic) + QStringLiteral(".html");
        if (QFileInfo::exists(page))
            return page;
    }
    return folder + QStringLiteral("index.html");
}

void showHelpContents(const QString &helpFile) {
    show(helpFile, helpPage(helpFile, 0));
}

void showHelpTopic(const QString &helpFile, int topic) {
    show(helpFile, helpPage(helpFile, topic));
}

void showHelpPage(const QString &helpFile, const QString &page) {
    const QString folder = helpFolder(helpFile);
    const QString file = page.section(u'#', 0, 0);
    // The file is checked without its anchor but shown with it. A name with a slash leads to the
    // contents, as a missing file does.
    if (!file.isEmpty() && !file.contains(u'/') && QFileInfo::exists(folder + file))
        show(helpFile, folder + page);
    else
        show(helpFile, helpPage(helpFile, 0));
}

void setHelpTexts(const HelpTexts &shown) {
    texts() = shown;
    if (HelpWindow *browser = window())
        browser->setTexts(shown);
}

void closeHelp() {
    // At once, not on the next turn of the event loop: help asked for right after must get a
    // window that stays.
    delete window().data();
}

} // namespace florasta::platform
