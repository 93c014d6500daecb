/*
 * Declares the table store that works on a SQLite file. Rows are navigated through keysets that
 * share one select list, pictures and other costly columns are read on demand, and the changing
 * methods funnel thumbnail work and deletions through two private helpers.
 */
#pragma once

#include "tablestore.h"

#include <memory>

namespace florasta::engine {

class Connection;

// A table in a table file, through the session's shared connection to the file.
class SqliteTableStore : public TableStore {
public:
    // Raises EngineError when the file lacks the table.
    SqliteTableStore(std::shared_ptr<Connection> connection, const QString &table);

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
    // Opens no transaction itself; insert() and update() call it within theirs.
    void storeThumbnails(qint64 record, const std::vector<PendingThumbnail> &thumbnails);
    // A negative record means that sql empties the table and takes no parameter.
    void executeDelete(const QString &sql, qint64 record);

    // Shared ownership keeps the connection alive as long as this store, even if the session drops
    // it from its cache.
    std::shared_ptr<Connection> m_connection;
    // Built once by the constructor, in step with the row positions, so the two must change
    // together.
    QString m_selectList;
};

} // namespace florasta::engine
