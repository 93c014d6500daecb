#pragma once

#include "helpviewer.h"

#include <QKeySequence>
#include <QStyle>
#include <QTextBrowser>

class QToolButton;

namespace florasta::platform {

// The help window: the page, and above it Back, Forward and Contents. It stays a text browser
// (the bar sits in the browser's top margin), so whoever looks for the help window finds the page
// itself. Alt+Left and Alt+Right go back and forward, Alt+Home to the contents; Esc and Ctrl+W
// close it.
class HelpWindow : public QTextBrowser {
public:
    HelpWindow();
    void setTexts(const HelpTexts &texts);
    void showContents();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *addButton(const char *name, const char *themeIcon, QStyle::StandardPixmap icon,
                           QKeySequence key, void (HelpWindow::*step)());
    void placeBar();

    QWidget *m_bar = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QToolButton *m_contents = nullptr;
};

} // namespace florasta::platform
