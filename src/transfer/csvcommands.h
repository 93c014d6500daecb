#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace florasta::transfer {

// Asks for the CSV file and the export's choices, writes the atlas at `atlasFile` (only
// `records`, in their order, when given) with progress, and says what was written. Raises
// florasta::Error when the export fails; a cancel is said in a message.
void exportCsvCommand(QWidget *parent, const QString &atlasFile,
                      const std::optional<QList<qint64>> &records = std::nullopt);

// Asks for a CSV file and adds its records to the atlas at `atlasFile` with progress, all or
// none, then says what was added. Returns whether records were added. Raises florasta::Error
// when the import fails.
bool importCsvCommand(QWidget *parent, const QString &atlasFile);

// Where the export offers to write the pictures: a folder beside the CSV file, named after it.
QString picturesFolderFor(const QString &csvFile);

} // namespace florasta::transfer
