#pragma once

#include "engine/keyset.h"

namespace florasta::engine::pg {

class PgConnection;

// The keyset of a server table. The server sorts NULL keys last where the cursor wants them
// first, so the first and last rows are asked for NULL and non-NULL keys apart, each in the
// order an index on the key column gives.
class ServerKeyset : public Keyset {
public:
    // `select` is "SELECT <row> FROM <table> ", the row beginning with the record number;
    // `count` answers how many records there are; `keyExpression` is the index column with its
    // collation (empty without an index).
    ServerKeyset(PgConnection &connection, const QString &select, const QString &count,
                 const QString &table, const QString &rowid, const std::optional<IndexInfo> &index,
                 const QString &keyExpression, int keyPosition);

    std::optional<Row> first() override;
    std::optional<Row> last() override;
    qint64 rowCount() override;

protected:
    std::optional<Row> fetch(const QString &clauses,
                             const QVector<SqlValue> &parameters = {}) override;
    qint64 count(const QString &clauses, const QVector<SqlValue> &parameters = {}) override;
    QString location() const override;

private:
    PgConnection &m_connection;
    QString m_select;
    QString m_rowCount;
    QString m_countSelect;
};

} // namespace florasta::engine::pg
