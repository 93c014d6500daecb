#pragma once

#include "copytables.h"

#include <QString>

#include <memory>

namespace florasta::tools {

// Where `floratab copy` writes: everything inside one transaction, so that the target holds the
// whole copy or what it held before.
class AtlasTarget {
public:
    virtual ~AtlasTarget() = default;
    virtual QString location() const = 0;
    // Raises ToolError naming the table and row when the target refuses the row.
    virtual void insert(const CopiedTable &table, const QVector<engine::SqlValue> &row) = 0;
    // Makes the copy the target's content: the next record number at least `nextRecord`, the
    // text search built from the copied rows, the transaction committed.
    virtual void finish(qint64 nextRecord) = 0;
};

// A new atlas file at `file`, with every table of the atlas; the caller gives it its name.
std::unique_ptr<AtlasTarget> newFileTarget(const QString &file);

// The server database `uri`: its atlas layout is created when it has none, and checked when it
// has one. Raises ToolError, changing nothing, when the layout differs or holds records.
std::unique_ptr<AtlasTarget> openServerTarget(const QString &uri);

} // namespace florasta::tools
