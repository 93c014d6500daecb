#pragma once

#include <QString>

class QWidget;

namespace florasta::legacy {

// Asks for the old atlas's table file (Floratab.db) and a folder for the new atlas, imports
// with progress and Cancel, and shows the report. Returns the new atlas's folder; empty when
// the user stopped before or during the import. Raises florasta::Error when the import fails
// (nothing is left behind then).
QString importLegacyCommand(QWidget *parent, const QString &startDir);

// The report's notes for a message box: the first `shown` of them, then how many more there
// are (the whole list can run to a line per record of an old atlas).
QString shownNotes(const QStringList &notes, int shown);

} // namespace florasta::legacy
