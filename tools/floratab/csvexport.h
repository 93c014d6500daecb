#pragma once

#include "transferprogress.h"

#include "engine/atlaslink.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace florasta::tools {

struct ExportOptions {
    // Spreadsheets take a file for UTF-8 only when it starts with a byte order mark.
    bool byteOrderMark = false;
    // Where the pictures are written as files, one per picture, named by record number and
    // column ("12-PlantPic.jpg"); the CSV then holds their paths relative to the CSV's folder.
    // Empty: the CSV holds no picture columns.
    QString picturesFolder;
    // The records to write, in this order; unset: every record, by record number.
    std::optional<QList<qint64>> records;
};

struct ExportResult {
    qint64 records = 0;
    qint64 pictures = 0;
    QStringList notes; // values that had to be changed to be written (text that is not UTF-8)
};

// Writes the atlas at `atlasFile` to `csvFile` as comma-separated UTF-8 text (CR LF between
// records): a header row naming the columns as the import reads them (the record number first),
// then one row per record; logical values as 1, 0 or empty. The CSV file and the pictures folder
// appear whole or not at all: a failure or a cancel leaves neither behind, and an existing CSV
// file is replaced only at the end. A pictures folder that exists must be empty. Raises
// ToolError naming the file, TransferCancelled when `progress` says stop.
ExportResult exportCsv(const QString &atlasFile, const QString &csvFile,
                       const ExportOptions &options, const TransferProgress &progress = {});
// The same from an atlas in a file or on a server.
ExportResult exportCsv(const engine::AtlasLink::Address &atlas, const QString &csvFile,
                       const ExportOptions &options, const TransferProgress &progress = {});

} // namespace florasta::tools
