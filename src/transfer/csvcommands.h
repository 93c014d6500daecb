#pragma once

#include "engine/atlaslink.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace florasta::transfer {

// Asks for the CSV file (starting in the folder last chosen for the export, else the user's
// documents folder; `folder` is no longer offered: it is the program's own) and the export's
// choices, writes the atlas, a file or a server's (only `records`, in their order, when given) with
// progress, and says what was written. Raises florasta::Error when the export fails; a cancel is
// said in a message.
void exportCsvCommand(QWidget *parent, const engine::AtlasLink::Address &atlas,
                      const QString &folder,
                      const std::optional<QList<qint64>> &records = std::nullopt);

// Asks for a CSV file (starting as the export does, in a folder of its own) and adds its records to
// the atlas, a file or a server's, with progress, all or none, then says what was added. Returns
// whether records were added. Raises florasta::Error when the import fails.
bool importCsvCommand(QWidget *parent, const engine::AtlasLink::Address &atlas,
                      const QString &folder);

// Where the export offers to write the pictures: a folder beside the CSV file, named after it.
QString picturesFolderFor(const QString &csvFile);

} // namespace florasta::transfer
