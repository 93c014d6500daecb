#pragma once

#include "engine/tablestore.h"

#include <memory>

namespace florasta::engine::pg {

class PgConnection;

// A table of an atlas on a PostgreSQL server, through the session's shared connection to it.
// Each record carries a row version the server raises with every update; a post writes only
// over the version it read, so two users editing one record cannot lose either change unseen.
// Record numbers come from the table's identity sequence.
class ServerTableStore : public TableStore {
public:
    // Raises EngineError when the database lacks the table or it lacks a record number column.
    ServerTableStore(std::shared_ptr<PgConnection> connection, const QString &table);

    QString location() const override;
    std::unique_ptr<Keyset> keyset(const QString &indexName) override;
    SqlValue readColumn(qint64 record, int column) override;
    Written insert(const QVector<int> &columns, const QVector<SqlValue> &values,
                   const std::vector<PendingThumbnail> &thumbnails) override;
    Written update(const Row &read, const QVector<int> &columns, const QVector<SqlValue> &values,
                   const std::vector<PendingThumbnail> &thumbnails, PostMode mode) override;
    void remove(qint64 record) override;
    void removeAll() override;
    std::optional<Thumbnails::Entry> findThumbnail(qint64 record, const QString &column) override;
    void keepThumbnail(qint64 record, const QString &column, const QByteArray &stored,
                       const QByteArray &jpeg) override;
    quint64 dataVersion() override;

private:
    void readSchema(const QString &table);
    IndexInfo findIndex(const QString &name) const;
    void storeThumbnails(qint64 record, const std::vector<PendingThumbnail> &thumbnails);
    QString column(int index) const;

    std::shared_ptr<PgConnection> m_connection;
    QString m_table;      // quoted
    QString m_rowid;      // quoted record number column
    QString m_rowVersion; // quoted row version column; empty when the table has none
    QString m_selectList;
    bool m_hasCounter = false;
    quint64 m_uncounted = 0;
};

} // namespace florasta::engine::pg
