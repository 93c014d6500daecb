#include "helpviewer.h"

#include "errorreport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace florasta::platform {

namespace {

QPointer<QTextBrowser> &window() {
    static QPointer<QTextBrowser> browser;
    return browser;
}

// A modal window blocks every window but its own, so the help window belongs to the modal window
// it is opened over, and moves to the next owner before that window goes away.
class HelpOwner : public QObject {
public:
    static void follow(QTextBrowser *browser) {
        static HelpOwner watcher;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == browser)
            modal = nullptr;
        if (browser->parentWidget() == modal)
            return;
        if (QWidget *old = browser->parentWidget())
            old->removeEventFilter(&watcher);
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

void show(const QString &helpFile, int topic) {
    const QString page = helpPage(helpFile, topic);
    if (page.isEmpty()) {
        reportError(QStringLiteral("The help pages cannot be found in %1")
                        .arg(QDir::toNativeSeparators(helpFolder(helpFile))));
        return;
    }
    auto &browser = window();
    if (!browser) {
        browser = new QTextBrowser;
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setObjectName(QStringLiteral("HelpWindow"));
        browser->setOpenExternalLinks(true);
        browser->resize(640, 520);
    }
    HelpOwner::follow(browser);
    browser->setSource(QUrl::fromLocalFile(page));
    browser->setWindowTitle(browser->documentTitle().isEmpty()
                                ? applicationTitle()
                                : applicationTitle() + QStringLiteral(" - ") +
                                      browser->documentTitle());
    browser->show();
    browser->raise();
    browser->activateWindow();
}

} // namespace

QString helpFolder(const QString &helpFile) {
    const QFileInfo info(helpFile);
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
    show(helpFile, 0);
}

void showHelpTopic(const QString &helpFile, int topic) {
    show(helpFile, topic);
}

void closeHelp() {
    if (QTextBrowser *browser = window())
        browser->close();
}

} // namespace florasta::platform
