#pragma once

#include "copytables.h"

#include <QString>

#include <memory>

namespace florasta::tools {

// Where `floratab copy` reads: an atlas file or a server atlas, read as one snapshot (the file
// under a read lock, the server in a read-only repeatable-read transaction) and a page at a
// time, so an atlas of any size passes through without being held in memory.
class AtlasSource {
public:
    virtual ~AtlasSource() = default;
    virtual QString location() const = 0;
    virtual bool hasTable(const CopiedTable &table) = 0;
    virtual qint64 rowCount(const CopiedTable &table) = 0;
    // The number the atlas would give its next new record: past every number it ever gave.
    virtual qint64 nextRecordNumber() = 0;
    virtual void readRows(const CopiedTable &table, const RowSink &sink) = 0;
};

// A server URI or a folder (its Floratab.db) or file. Raises ToolError when the atlas cannot be
// read or its pollen table differs from the one the program knows.
std::unique_ptr<AtlasSource> openSource(const QString &name);

} // namespace florasta::tools
