#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace florasta::platform {

// Help pages live as HTML in a folder beside the help file, named after its base name:
// ".../help/pollen.hlp" -> ".../help/pollen/". "index.html" is the contents, "<n>.html" topic n.
QString helpFolder(const QString &helpFile);
// The page to show for a topic (0 = contents): the topic's page, or the contents page when the
// topic has none. Empty when the folder itself is missing.
QString helpPage(const QString &helpFile, int topic);

// Shows the page in the help window (one for the whole run); a missing folder is reported through
// the error report with its path.
void showHelpContents(const QString &helpFile);
void showHelpTopic(const QString &helpFile, int topic);
// A page by its file name in the help folder, with an optional "#anchor" ("samples.html",
// "200.html#tools"); the contents when that file is missing.
void showHelpPage(const QString &helpFile, const QString &page);
// Closes the help window if it is open; the program's main window calls it as it closes.
void closeHelp();

// The help window's own words, in the language in force; the program hands them over at the
// start and after every change of language (this library knows no language table).
struct HelpTexts {
    QString back = QStringLiteral("Back");
    QString forward = QStringLiteral("Forward");
    QString contents = QStringLiteral("Contents");
};
void setHelpTexts(const HelpTexts &texts);

// F1 opens the page of the window that has the focus. Each window names its page once; a window
// that names none (a message box, a file dialog) takes the page of the window it belongs to,
// and the contents when no window up the line names one.
void setHelpPage(QWidget *window, const QString &page);
QString helpPageFor(const QWidget *widget);
// Makes F1 work in every window of the program; `helpFile` is asked at each press, since the
// program learns where its files are after the first window is made. A window's own F1
// shortcut still wins in that window.
void installHelpKey(std::function<QString()> helpFile);

} // namespace florasta::platform
