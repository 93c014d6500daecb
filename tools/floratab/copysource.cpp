/*
 * Reads an atlas for copying, through one interface for SQLite files and PostgreSQL servers.
 * openSource picks the class by the name's form; each constructor refuses an atlas whose layout
 * differs and leaves a transaction open that lasts as long as the object. Counts, rows and the
 * next record number thus come from the same state. Both classes run the SELECT built by selectSql
 * and hand its rows to the caller's sink one by one.
 */
#include "copysource.h"

#include "atlasdb.h"

#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/server/pgconnection.h"
#include "engine/statement.h"
#include "server/serverlayoutcheck.h"
#include "server/serverschema.h"

#include <optional>

namespace florasta::tools {

using engine::SqlValue;
using engine::pg::PgConnection;

namespace {

// Rows fetched from the server at once: pictures make a row large, so a page stays small.
constexpr int ServerPageRows = 64;

QString recordColumnSql() {
    return QStringLiteral("\"%1\"").arg(QLatin1String(data::RecordNumberColumn));
}

class FileSource : public AtlasSource {
public:
    explicit FileSource(const QString &path)
        : m_path(path)
        , m_db(engine::Connection::openFile(path, engine::Connection::Mode::ReadOnly)) {
        // Checked before BEGIN: a constructor that throws runs no destructor, so no ROLLBACK would
        // follow.
        const QStringList differences = data::checkPollenSchema(*m_db);
        if (!differences.isEmpty())
            throw ToolError(ToolError::Io, QStringLiteral("%1: not a pollen table: %2")
                                               .arg(path, differences.join(QLatin1String("; "))));
        // One read transaction: the tables are read as they were at one moment.
        m_db->exec(QStringLiteral("BEGIN"));
    }
    // Nothing was written, so ROLLBACK merely ends the read. An error is swallowed because an
    // exception leaving a destructor would end the program.
    ~FileSource() override {
        try {
            m_db->exec(QStringLiteral("ROLLBACK"));
        } catch (const Error &) {
        }
    }

    QString location() const override { return m_path; }

    bool hasTable(const CopiedTable &table) override {
        engine::Statement query(*m_db, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = "
                                                      "'table' AND name = ?1 COLLATE NOCASE"));
        query.bind(1, SqlValue::fromText(table.name.toUtf8()));
        return query.step();
    }

    // Applies the same filter as selectSql, so the count matches the rows that readRows delivers
    // and progress can end at its total.
    qint64 rowCount(const CopiedTable &table) override {
        QString sql = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table.name);
        if (!table.filter.isEmpty())
            sql += QStringLiteral(" WHERE ") + table.filter;
        engine::Statement count(*m_db, sql);
        return count.step() ? count.int64(0) : 0;
    }

    qint64 nextRecordNumber() override {
        engine::Statement largest(
            *m_db, QStringLiteral("SELECT max(%1) FROM \"%2\"")
                       .arg(recordColumnSql(), QLatin1String(data::PollenTableName)));
        // If the largest record is 12 but sqlite_sequence remembers 15, the result is max(13, 16)
        // = 16. Without a row there, 13 stands.
        qint64 next = (largest.step() ? largest.int64(0) : 0) + 1;
        // Numbers of records deleted at the end are not given again.
        engine::Statement given(
            *m_db,
            QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1 COLLATE NOCASE"));
        given.bind(1, SqlValue::fromText(QByteArray(data::PollenTableName)));
        if (given.step())
            next = std::max(next, given.int64(0) + 1);
        return next;
    }

    void readRows(const CopiedTable &table, const RowSink &sink) override {
        engine::Statement rows(*m_db, selectSql(table));
        // One buffer serves all rows and is overwritten by the next, so a sink must copy what it
        // wants to keep.
        QVector<SqlValue> row(table.columns.size());
        while (rows.step()) {
            for (int i = 0; i < row.size(); ++i)
                row[i] = rows.value(i);
            sink(row);
        }
    }

private:
    QString m_path;
    std::unique_ptr<engine::Connection> m_db;
};

class ServerSource : public AtlasSource {
public:
    explicit ServerSource(const QString &uri)
        : m_db(PgConnection::open(uri)) {
        // Begun before the layout checks, so they see the same snapshot as the rows read later.
        m_transaction.emplace(*m_db, PgConnection::Transaction::Mode::ReadOnly);
        if (!server::hasServerLayout(*m_db))
            throw ToolError(ToolError::Io,
                            QStringLiteral("%1: the database holds no atlas").arg(location()));
        const QStringList differences = server::checkServerLayout(*m_db);
        if (!differences.isEmpty())
            throw ToolError(ToolError::Io, QStringLiteral("%1: the atlas's layout differs: %2")
                                               .arg(location(), differences.join(u"; ")));
    }

    QString location() const override { return m_db->location(); }

    // The constructor has already refused a differing layout, so no lookup is made here.
    bool hasTable(const CopiedTable &) override { return true; }

    qint64 rowCount(const CopiedTable &table) override {
        QString sql = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table.name);
        if (!table.filter.isEmpty())
            sql += QStringLiteral(" WHERE ") + table.filter;
        return m_db->exec(sql).integer(0, 0);
    }

    qint64 nextRecordNumber() override {
        const QString pollen = server::quoted(data::PollenTableName);
        // Asks the server for the sequence behind the record column instead of assuming its name.
        const QString sequence =
            m_db->exec(QStringLiteral("SELECT pg_get_serial_sequence($1, $2)"),
                       {SqlValue::fromText(pollen.toUtf8()),
                        SqlValue::fromText(QByteArray(data::RecordNumberColumn))})
                .text(0, 0);
        const auto state =
            m_db->exec(QStringLiteral("SELECT last_value, is_called FROM %1").arg(sequence));
        // PostgreSQL's last_value has been given out only if is_called is set: 15 with it set
        // means 16 comes next, while a fresh sequence at 1 still gives 1.
        const qint64 given = state.integer(0, 0) + (state.integer(0, 1) != 0 ? 1 : 0);
        const qint64 largest = m_db->exec(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                              .arg(recordColumnSql(), pollen))
                                   .integer(0, 0);
        // Records inserted with explicit numbers do not advance the sequence, so the largest
        // number counts as well.
        return std::max(given, largest + 1);
    }

    void readRows(const CopiedTable &table, const RowSink &sink) override {
        // The cursor lives inside the open transaction. Its name is fixed, so one readRows must
        // end before the next begins; a sink must not start another.
        m_db->exec(QStringLiteral("DECLARE copied NO SCROLL CURSOR FOR ") + selectSql(table));
        QVector<SqlValue> row(table.columns.size());
        for (;;) {
            const auto page =
                m_db->exec(QStringLiteral("FETCH %1 FROM copied").arg(ServerPageRows));
            for (int r = 0; r < page.rowCount(); ++r) {
                for (int i = 0; i < row.size(); ++i)
                    row[i] = page.value(r, i);
                sink(row);
            }
            // A short page is the last one: 130 rows come as 64, 64 and 2. With exactly 128, a
            // third, empty page ends the loop.
            if (page.rowCount() < ServerPageRows)
                break;
        }
        m_db->exec(QStringLiteral("CLOSE copied"));
    }

private:
    std::unique_ptr<PgConnection> m_db;
    // Declared after m_db so that it is destroyed first, while the connection it uses still
    // exists.
    std::optional<PgConnection::Transaction> m_transaction;
};

} // namespace

std::unique_ptr<AtlasSource> openSource(const QString &name) {
    if (engine::pg::isServerUri(name))
        return std::make_unique<ServerSource>(name);
    return std::make_unique<FileSource>(atlasPath(name));
}

} // namespace florasta::tools
