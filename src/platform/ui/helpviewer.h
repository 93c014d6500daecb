#pragma once

#include <QString>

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
// Closes the help window if it is open; the program's main window calls it as it closes.
void closeHelp();

} // namespace florasta::platform
