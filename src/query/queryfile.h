#pragma once

#include "platform/ui/dialogs.h"

#include <QString>
#include <QStringList>

namespace florasta::query {

// Query files: one statement line per text line, Windows-1252, CR LF after every line; reading
// takes CR, LF or CR LF. They are kept in the folder "sql" beside the program.

// What the one file dialog of Save and Load shows; `lastFile` is offered again.
platform::FileDialogRequest queryFileRequest(const QString &title, const QString &userDir,
                                             const QString &lastFile);
// A chosen name without an extension gets ".SQL", as the dialog's default extension promises.
QString withQueryExtension(const QString &path);

// Both raise platform::TextFileError naming the file; a failed save leaves the file as it was.
void saveQueryFile(const QString &path, const QStringList &lines);
QStringList loadQueryFile(const QString &path);

} // namespace florasta::query
