#pragma once

#include "transferprogress.h"

#include <QString>

namespace florasta::tools {

struct CopyResult {
    QString from; // where the atlas was read and written, as messages name them
    QString to;
    qint64 records = 0;
    qint64 pictures = 0;
    qint64 thumbnails = 0;
    qint64 measurements = 0;
    qint64 samples = 0;
    qint64 sampleCounts = 0;
};

// Copies the atlas `from` (a server URI, or a folder holding Floratab.db, or the file) to `to`
// (a server URI, or a folder that gets a new Floratab.db): every record with its number, picture
// and thumbnail, the measurements, the samples and their counts; the text search is built on the
// target from the copied records. The target gets all of it in one transaction or nothing: a
// file target is written under another name and renamed when whole; a server target must hold
// no records (its atlas layout is created when missing). Raises ToolError; a stop asked through
// `progress` (counted in rows of all tables) raises TransferCancelled.
CopyResult copyAtlas(const QString &from, const QString &to, const TransferProgress &progress = {});

} // namespace florasta::tools
