#pragma once

#include "engineerror.h"
#include "sqlvalue.h"

#include <QByteArrayView>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace florasta::engine {

class Connection;
class Table;

// One row of a statement's result while the statement runs; valid only inside the callback.
class AtlasRow {
public:
    virtual ~AtlasRow() = default;
    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    // The value's text bytes without a copy; empty for NULL.
    virtual QByteArrayView text(int column) const = 0;
    virtual SqlValue value(int column) const = 0;
    QString string(int column) const { return QString::fromUtf8(text(column)); }
};

// A connection of its own to the data of an atlas, in its folder's file or on a server, for the
// commands that read and write the atlas's tables beyond the record cursor (identification,
// measurements, samples, pictures). Statements are written once for both: names double-quoted,
// parameters ?1, ?2, ..., and only what both dialects share (RETURNING, ON CONFLICT, CASE, no
// scalar max()).
//
// One thread at a time; interrupt() alone may come from another.
class AtlasLink {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Where an atlas is, taken from its table on the GUI thread so that a worker can open a
    // link there without touching the table.
    struct Address {
        bool server = false;
        QString where; // the table file, or libpq's connection string
    };
    // Raises EngineError for a folder alias that names no usable folder.
    static Address addressOf(const Table &table);
    static std::unique_ptr<AtlasLink> open(const Address &address, Access access);
    // The atlas `table` is opened on (the pollen table's file, or its server database).
    // Raises EngineError when it cannot be reached.
    static std::unique_ptr<AtlasLink> open(const Table &table, Access access);
    static std::unique_ptr<AtlasLink> openFile(const QString &tableFile, Access access);
    static std::unique_ptr<AtlasLink> openServer(const QString &conninfo, Access access);

    virtual ~AtlasLink() = default;
    AtlasLink(const AtlasLink &) = delete;
    AtlasLink &operator=(const AtlasLink &) = delete;

    virtual bool onServer() const = 0;
    // Where the link reads, as errors name it.
    virtual QString location() const = 0;
    // What follows a text column in ORDER BY so that it sorts as the file's indexes do: by
    // bytes, NULL first.
    virtual QString fileOrder() const { return {}; }
    // The SQLite connection of a file atlas, for what only a file has (its layout version);
    // null on a server.
    virtual Connection *file() { return nullptr; }

    // Runs `sql`, handing each row to `row` until it returns false or the rows run out.
    virtual void each(const QString &sql, const QVector<SqlValue> &parameters,
                      const std::function<bool(const AtlasRow &)> &row) = 0;
    // Runs a statement that returns no rows; returns how many rows it changed.
    virtual qint64 run(const QString &sql, const QVector<SqlValue> &parameters = {}) = 0;
    // The first column of the first row; nothing when there is no row.
    std::optional<SqlValue> firstValue(const QString &sql,
                                       const QVector<SqlValue> &parameters = {});

    // Stops the statement running now.
    virtual void interrupt() = 0;

    // A write transaction: begun now, rolled back on destruction unless commit() ran.
    class Transaction {
    public:
        explicit Transaction(AtlasLink &link);
        ~Transaction();
        void commit();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        AtlasLink &m_link;
        bool m_done = false;
    };

protected:
    AtlasLink() = default;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

// The server's spelling of a statement written for both: ?N parameters become $N (outside
// quotes and comments).
QString serverParameters(const QString &sql);

} // namespace florasta::engine
