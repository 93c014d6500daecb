#pragma once

#include "engine/keyset.h"

namespace florasta::engine::pg {

class PgConnection;

// The keyset of a server table. The server sorts NULL keys last where the cursor wants them
// first, so each step asks for NULL and non-NULL keys apart, each in the order an index on the
// key column gives.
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
    std::optional<Row> find(const SqlValue &key) override;
    std::optional<Row> byRowid(qint64 rowid) override;
    qint64 rowsBefore(const Position &from) override;
    qint64 rowCount() override;

protected:
    std::optional<Row> nextRow(const Position &from) override;
    std::optional<Row> priorRow(const Position &from) override;
    QString location() const override;

private:
    std::optional<Row> fetch(const QString &clauses, const QVector<SqlValue> &parameters = {});

    PgConnection &m_connection;
    QString m_select;
    QString m_count;
    QString m_table;
    QString m_rowid;
    QString m_key;
};

} // namespace florasta::engine::pg
