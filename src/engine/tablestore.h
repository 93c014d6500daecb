#pragma once

#include "engineerror.h"
#include "keyset.h"
#include "sqlvalue.h"
#include "tableschema.h"
#include "thumbnails.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

namespace florasta::engine {

// A post that found the record changed by someone else since it was read. The record stays in
// its edit state; the caller may overwrite (PostMode::Overwrite) or show the other version.
class RecordChangedError : public EngineError {
public:
    using EngineError::EngineError;
};

// A post or an edit that found the record deleted by someone else.
class RecordDeletedError : public EngineError {
public:
    using EngineError::EngineError;
};

// How a post treats a record another user changed after it was read.
enum class PostMode {
    CheckVersion, // raise RecordChangedError
    Overwrite,    // write over their version
};

// A picture a post stores together with the thumbnail made from it (empty when it cannot be
// shown).
struct PendingThumbnail {
    QString column;
    QByteArray stored;
    QByteArray jpeg;
};

// Where a table's records live: a table file, or a table on a server. The cursor (Table) asks
// only this of its storage. Every write runs in a transaction of its own and raises
// EngineError with the store's message on failure, writing nothing.
class TableStore {
public:
    virtual ~TableStore() = default;

    const TableSchema &schema() const { return m_schema; }
    // Per column: its position in a keyset row, -1 when it is read on demand (readColumn).
    const QVector<int> &rowPositions() const { return m_rowPositions; }
    // The position of the row version in a keyset row; -1 when the store keeps none.
    int rowVersionPosition() const { return m_rowVersionPosition; }
    // Where the records are, as errors name it.
    virtual QString location() const = 0;

    // Raises EngineError for an unknown index or one the cursor cannot follow; "" is the
    // record number order.
    virtual std::unique_ptr<Keyset> keyset(const QString &indexName) = 0;
    // A column the keyset rows leave out; NULL when the record is gone.
    virtual SqlValue readColumn(qint64 record, int column) = 0;

    // What a write stored: the record's number, and the record as a keyset row when the store
    // learned it with the write (else the cursor reads it).
    struct Written {
        qint64 record = -1;
        std::optional<Row> row;
    };
    // Stores a new record with the given columns (indexes into the schema).
    virtual Written insert(const QVector<int> &columns, const QVector<SqlValue> &values,
                           const std::vector<PendingThumbnail> &thumbnails) = 0;
    // Writes the columns of the record read as `read` (a keyset row). Raises RecordDeletedError
    // when the record is gone and, in CheckVersion mode, RecordChangedError when it changed
    // since `read`.
    virtual Written update(const Row &read, const QVector<int> &columns,
                           const QVector<SqlValue> &values,
                           const std::vector<PendingThumbnail> &thumbnails, PostMode mode) = 0;
    // Deletes the record and its thumbnails; a record already gone is no error.
    virtual void remove(qint64 record) = 0;
    virtual void removeAll() = 0;

    // The thumbnail kept for a picture; nullopt when none is.
    virtual std::optional<Thumbnails::Entry> findThumbnail(qint64 record,
                                                           const QString &column) = 0;
    // Keeps a thumbnail made after the picture was stored; raises when it cannot be written.
    virtual void keepThumbnail(qint64 record, const QString &column, const QByteArray &stored,
                               const QByteArray &jpeg) = 0;

    // Changes at least whenever records are added or removed, by this program or another; a
    // cursor's counted place holds while it stays the same.
    virtual quint64 dataVersion() = 0;

protected:
    TableSchema m_schema;
    QVector<int> m_rowPositions;
    int m_rowVersionPosition = -1;
};

} // namespace florasta::engine
