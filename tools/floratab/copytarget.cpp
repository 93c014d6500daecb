/*
 * Two targets for copying an atlas, a new SQLite file and a PostgreSQL database, used through the
 * same sequence of insert and finish. Each constructor prepares the tables and opens a
 * transaction, insert adds one row within it, and finish sets where later record numbers start and
 * commits. finish must come once, after the last row, because it drops the transaction that the
 * rows depend on. An engine error on a row becomes a ToolError naming that row, and since the
 * commit happens only in finish, rows inserted before the error are not kept.
 */
#include "copytarget.h"

#include "atlasdb.h"

#include "data/pollenschema.h"
#include "data/searchindex.h"
#include "engine/connection.h"
#include "engine/server/pgconnection.h"
#include "engine/statement.h"
#include "engine/thumbnails.h"
#include "measure/measureschema.h"
#include "server/serverlayoutcheck.h"
#include "server/serverschema.h"

#include <optional>

namespace florasta::tools {

using engine::SqlValue;
using engine::pg::PgConnection;

namespace {

// "record 12" for the pollen table, "\"Samples\" row 3" for the others: what a user looks for.
QString rowName(const CopiedTable &table, const QVector<SqlValue> &row) {
    // The first copied column serves as the key. With a first column named Id and the value 3, the
    // result reads "Samples" row Id = 3.
    QString key;
    const SqlValue &first = row.value(0);
    key = first.type == SqlValue::Type::Integer ? QString::number(first.integer)
                                                : QString::fromUtf8(first.bytes);
    if (table.name == QLatin1String(data::PollenTableName))
        return QStringLiteral("record %1").arg(key);
    // All three values go into one arg() call, so a percent sign inside a key is not taken for a
    // placeholder.
    return QStringLiteral("\"%1\" row %2 = %3").arg(table.name, table.columns.value(0), key);
}

ToolError refused(const QString &location, const CopiedTable &table, const QVector<SqlValue> &row,
                  const QString &why) {
    return ToolError(ToolError::Io, QStringLiteral("%1 refuses %2: %3; nothing was copied")
                                        .arg(location, rowName(table, row), why));
}

class FileTarget : public AtlasTarget {
public:
    explicit FileTarget(const QString &file)
        : m_file(file)
        , m_db(engine::Connection::openFile(file, engine::Connection::Mode::Create)) {
        // The tables are made before the transaction starts, so it covers the copied rows and the
        // numbering only.
        for (const QString &statement : data::pollenTableDdl())
            m_db->exec(statement);
        engine::Thumbnails(*m_db).ensureTable();
        measure::ensureMeasureTables(*m_db);
        m_transaction.emplace(*m_db);
    }

    QString location() const override { return m_file; }

    void insert(const CopiedTable &table, const QVector<SqlValue> &row) override {
        engine::Statement &statement = m_db->cached(insertSql(table, QLatin1Char('?')));
        engine::Statement::Use use(statement);
        try {
            // Parameters count from 1 and the row from 0, so row[0] goes to ?1. The row must hold
            // its values in the order of the table's columns.
            for (int i = 0; i < row.size(); ++i)
                statement.bind(i + 1, row[i]);
            statement.step();
        } catch (const engine::EngineError &error) {
            throw refused(m_file, table, row, error.message());
        }
    }

    void finish(qint64 nextRecord) override {
        // AUTOINCREMENT gives numbers past the largest the table ever held.
        const SqlValue pollen = SqlValue::fromText(QByteArray(data::PollenTableName));
        // seq is the last number given, so the next record gets seq + 1. With rows up to 38 and
        // nextRecord 41, max(38, 40) stores 40 and the next record is 41; a higher seq stays.
        engine::Statement update(
            *m_db, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
        update.bind(1, pollen);
        update.bindInt64(2, nextRecord - 1);
        update.step();
        // SQLite adds a table's row to sqlite_sequence on its first insert, so an empty pollen
        // table has nothing to update. With nextRecord 1, numbering starts at 1 without help.
        if (m_db->changes() == 0 && nextRecord > 1) {
            engine::Statement insert(
                *m_db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
            insert.bind(1, pollen);
            insert.bindInt64(2, nextRecord - 1);
            insert.step();
        }
        m_transaction->commit();
        m_transaction.reset();
        data::ensureSearchIndex(*m_db);
        m_db.reset(); // closed before the file takes its name
    }

private:
    QString m_file;
    std::unique_ptr<engine::Connection> m_db;
    // Declared after m_db and so destroyed before it: a target dropped without finish() ends its
    // transaction while the connection still exists.
    std::optional<engine::Connection::Transaction> m_transaction;
};

class ServerTarget : public AtlasTarget {
public:
    explicit ServerTarget(const QString &uri)
        : m_db(PgConnection::open(uri)) {
        // Started before the layout is examined, so that creating it, checking it and copying the
        // rows share one transaction.
        m_transaction.emplace(*m_db);
        if (!server::hasServerLayout(*m_db)) {
            server::createServerLayout(*m_db);
            return;
        }
        const QStringList differences = server::checkServerLayout(*m_db);
        if (!differences.isEmpty())
            throw ToolError(
                ToolError::Io,
                QStringLiteral("%1: the atlas's layout differs; it is left as it is: %2")
                    .arg(location(), differences.join(u"; ")));
        // No one adds a record between the look and the copy.
        m_db->exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE")
                       .arg(server::quoted(data::PollenTableName)));
        // Each copied table has to be empty, not just the pollen table, since rows left in another
        // could clash with the copied keys.
        for (const CopiedTable &table : copiedTables()) {
            const auto any = m_db->exec(
                QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(server::quoted(table.name)));
            if (any.rowCount() > 0)
                throw ToolError(ToolError::Io,
                                QStringLiteral("%1 holds records already (in \"%2\"); it is left "
                                               "as it is. Copy into an empty database")
                                    .arg(location(), table.name));
        }
    }

    QString location() const override { return m_db->location(); }

    void insert(const CopiedTable &table, const QVector<SqlValue> &row) override {
        try {
            m_db->execCached(insertSql(table, QLatin1Char('$')), row);
        } catch (const engine::EngineError &error) {
            throw refused(location(), table, row, error.message());
        }
    }

    void finish(qint64 nextRecord) override {
        // Inserts that bring their own keys do not advance a PostgreSQL sequence, so this must
        // happen before the commit makes the rows visible to others.
        server::moveSequencesPastRows(*m_db, nextRecord);
        server::rebuildSearchIndex(*m_db);
        m_transaction->commit();
        m_transaction.reset();
    }

private:
    std::unique_ptr<PgConnection> m_db;
    std::optional<PgConnection::Transaction> m_transaction;
};

} // namespace

std::unique_ptr<AtlasTarget> newFileTarget(const QString &file) {
    return std::make_unique<FileTarget>(file);
}

std::unique_ptr<AtlasTarget> openServerTarget(const QString &uri) {
    return std::make_unique<ServerTarget>(uri);
}

} // namespace florasta::tools
