/*
 * Builds the help window as a text browser whose top viewport margin holds a bar of buttons. A
 * button and its shortcut run the same guarded step, and the browser's own signals keep the title
 * and the Back and Forward buttons in line with the page shown. The constructor needs its order:
 * the bar and its layout come before addButton, and the buttons before setTexts, which reads the
 * key stored on each of them.
 */
#include "helpwindow.h"

#include "errorreport.h"
#include "handlerguard.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace florasta::platform {

namespace {

// "Back" with Alt+Left reads "Back (Alt+Left)" where the platform writes keys that way. Both
// values go into one arg call, so a "%2" inside the name is not taken for a marker.
QString withKey(const QString &name, const QKeySequence &key) {
    return QStringLiteral("%1 (%2)").arg(name, key.toString(QKeySequence::NativeText));
}

} // namespace

HelpWindow::HelpWindow() {
    // Closing destroys the window and its history; help opened later starts with a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpWindow"));
    setOpenExternalLinks(true);
    setHelpPage(this, QStringLiteral("index.html"));

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("HelpBar"));
    m_bar->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    m_back = addButton("HelpBack", "go-previous", QStyle::SP_ArrowBack,
                       QKeySequence(Qt::ALT | Qt::Key_Left), &QTextBrowser::backward);
    m_forward = addButton("HelpForward", "go-next", QStyle::SP_ArrowForward,
                          QKeySequence(Qt::ALT | Qt::Key_Right), &QTextBrowser::forward);
    m_contents = addButton("HelpContents", "go-home", QStyle::SP_DirHomeIcon,
                           QKeySequence(Qt::ALT | Qt::Key_Home), &HelpWindow::showContents);
    // There is no history yet; the signals connected below switch the buttons on.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // The title names the page shown, also after a link, Back or Forward.
    connect(this, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(documentTitle().isEmpty()
                           ? applicationTitle()
                           : applicationTitle() + QStringLiteral(" - ") + documentTitle());
    });
    connect(this, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(this, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    row->addStretch(1);
    // The default words serve until the owner hands over its own with another call.
    setTexts({});
    resize(640, 520);
    placeBar();
    // The page takes the keys when the window opens, so the arrows and Page Down read on.
    setFocus(Qt::OtherFocusReason);
}

QToolButton *HelpWindow::addButton(const char *name, const char *themeIcon,
                                   QStyle::StandardPixmap icon, QKeySequence key,
                                   void (HelpWindow::*step)()) {
    auto *button = new QToolButton(m_bar);
    button->setObjectName(QLatin1String(name));
    // The style's standard icon stands in when the icon theme lacks this one.
    button->setIcon(QIcon::fromTheme(QLatin1String(themeIcon), style()->standardIcon(icon)));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    // A click leaves the focus on the page, so the arrow keys go on scrolling; Tab still reaches
    // the button.
    button->setFocusPolicy(Qt::TabFocus);
    // Kept on the button so that setTexts can rebuild the tooltip for new words.
    button->setProperty("key", key);
    m_bar->layout()->addWidget(button);
    const auto go = [this, step] { platform::guarded(this, [&] { (this->*step)(); }); };
    connect(button, &QToolButton::clicked, this, go);
    // The keys work wherever the focus is in the window, a button or the page.
    connect(new QShortcut(key, this), &QShortcut::activated, this, go);
    return button;
}

void HelpWindow::setTexts(const HelpTexts &texts) {
    for (const auto &[button, name] :
         {std::pair{m_back, texts.back}, std::pair{m_forward, texts.forward},
          std::pair{m_contents, texts.contents}}) {
        // The accessible name is the bare word; only the tooltip carries the key.
        button->setAccessibleName(name);
        button->setToolTip(withKey(name, button->property("key").value<QKeySequence>()));
    }
}

void HelpWindow::showContents() {
    // The contents page is looked up beside the current one: ".../pollen/200.html#tools" resolves
    // to ".../pollen/index.html". Without a source there is no folder to start from.
    if (!source().isEmpty())
        setSource(source().resolved(QUrl(QStringLiteral("index.html"))));
}

void HelpWindow::resizeEvent(QResizeEvent *event) {
    QTextBrowser::resizeEvent(event);
    placeBar();
}

void HelpWindow::placeBar() {
    // The same height serves as margin and as bar height, so the page begins right below the bar.
    // contentsRect leaves out the frame, and the bar must be laid again after each resize.
    const int height = m_bar->sizeHint().height();
    setViewportMargins(0, height, 0, 0);
    const QRect inside = contentsRect();
    m_bar->setGeometry(inside.left(), inside.top(), inside.width(), height);
}

} // namespace florasta::platform
