#pragma once

#include "sqlvalue.h"
#include "tableschema.h"

#include <QString>
#include <QVector>

#include <optional>

namespace florasta::engine {

class Connection;

using Row = QVector<SqlValue>;

// Where the cursor stands in index order: the stored key (NULL in primary order) and the record
// number.
struct Position {
    SqlValue key;
    qint64 rowid = 0;
};

// Moves through a table in the order of one index with keyset queries: each step asks for the
// one row after (or before) the current key and record number, so a step costs one index
// search however large the table, and no result set is held between steps. The order is the
// record number alone, or the index column (in the index's collation) then the record number,
// NULL keys first and then empty texts. Each store (a table file, a server table) runs the
// queries its own way and says how it finds the first and last rows, where the two place NULL
// keys differently; the steps and the check of where a step led are the same for both.
class Keyset {
public:
    virtual ~Keyset() = default;

    bool hasIndex() const { return m_index.has_value(); }
    const std::optional<IndexInfo> &index() const { return m_index; }
    Position positionOf(const Row &row) const;

    virtual std::optional<Row> first() = 0;
    virtual std::optional<Row> last() = 0;
    std::optional<Row> next(const Position &from);
    std::optional<Row> prior(const Position &from);
    // The first row in index order whose key equals `key` (a NULL key finds NULL, then empty).
    std::optional<Row> find(const SqlValue &key);
    std::optional<Row> byRowid(qint64 rowid);
    // How many rows stand before `from` in the cursor's order, and how many there are: where
    // a record stands for a reader ("record 12 of 340"). Each count is one counting query.
    qint64 rowsBefore(const Position &from);
    virtual qint64 rowCount() { return count(QString()); }

protected:
    // Rows begin with the record number; `keyPosition` is where the index column appears in
    // them. `rowid` is the record number's expression, `order` the index column with its
    // collation, `nonNull` a condition that selects every non-NULL key through the index (both
    // empty without an index).
    Keyset(const std::optional<IndexInfo> &index, int keyPosition, const QString &rowid,
           const QString &order, const QString &nonNull)
        : m_rowid(rowid)
        , m_order(order)
        , m_nonNull(nonNull)
        , m_index(index)
        , m_keyPosition(keyPosition) {}
    // The first row of "SELECT <row> FROM <table> " + `clauses`, whose parameters are written
    // ?1, ?2 ... in the order they first appear.
    virtual std::optional<Row> fetch(const QString &clauses,
                                     const QVector<SqlValue> &parameters = {}) = 0;
    // "SELECT count(*) FROM <table> " + `clauses`, parameters as for fetch.
    virtual qint64 count(const QString &clauses, const QVector<SqlValue> &parameters = {}) = 0;
    // Where the rows are read, as errors name it.
    virtual QString location() const = 0;

    const QString m_rowid;
    const QString m_order;
    const QString m_nonNull;

private:
    std::optional<Row> nextRow(const Position &from);
    std::optional<Row> priorRow(const Position &from);
    // <0, 0, >0 as `a` stands before, at or after `b` in the cursor's order.
    int compare(const Position &a, const Position &b) const;
    // `row` unchanged when it lies on the side of `from` that `forward` asks for.
    std::optional<Row> checkedStep(std::optional<Row> row, const Position &from,
                                   bool forward) const;

    std::optional<IndexInfo> m_index;
    int m_keyPosition = -1;
};

// The keyset of a table file.
class SqliteKeyset : public Keyset {
public:
    // `selectList` begins with the record number.
    SqliteKeyset(Connection &connection, const TableSchema &schema,
                 const std::optional<IndexInfo> &index, const QString &selectList, int keyPosition);

    std::optional<Row> first() override;
    std::optional<Row> last() override;

protected:
    std::optional<Row> fetch(const QString &clauses,
                             const QVector<SqlValue> &parameters = {}) override;
    qint64 count(const QString &clauses, const QVector<SqlValue> &parameters = {}) override;
    QString location() const override;

private:
    Connection &m_connection;
    QString m_select; // "SELECT ... FROM table "
    QString m_count;  // "SELECT count(*) FROM table "
};

} // namespace florasta::engine
