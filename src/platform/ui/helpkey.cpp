// F1 for every window: one filter on the application reads the page the focused window names.
#include "helpviewer.h"

#include "handlerguard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace florasta::platform {

namespace {

constexpr char PageProperty[] = "helpPage";

class HelpKey : public QObject {
public:
    explicit HelpKey(std::function<QString()> helpFile)
        : m_helpFile(std::move(helpFile)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A window's own F1 shortcut has taken the key before it is pressed on a widget.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        guarded(widget, [&] { showHelpPage(m_helpFile(), helpPageFor(widget)); });
        return true;
    }

private:
    std::function<QString()> m_helpFile;
};

} // namespace

void setHelpPage(QWidget *window, const QString &page) {
    window->setProperty(PageProperty, page);
}

QString helpPageFor(const QWidget *widget) {
    for (const QWidget *w = widget ? widget->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        const QString page = w->property(PageProperty).toString();
        if (!page.isEmpty())
            return page;
    }
    return QStringLiteral("index.html");
}

void installHelpKey(std::function<QString()> helpFile) {
    static QPointer<HelpKey> installed;
    if (installed) {
        qApp->removeEventFilter(installed);
        delete installed;
    }
    installed = new HelpKey(std::move(helpFile));
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

} // namespace florasta::platform
