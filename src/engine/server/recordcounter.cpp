/*
 * Sets up counting inside the database for one table: the shared "RecordCounts" table, three
 * trigger functions, the table's own triggers and a first count. The lock has to come before the
 * count, and all steps share one transaction, so other sessions see the finished set at once.
 */
#include "recordcounter.h"

#include "engine/tableschema.h"
#include "pgconnection.h"

#include <optional>

namespace florasta::engine::pg {

void createRecordCounter(PgConnection &connection, const QString &table) {
    const QString quoted = sqlIdentifier(table);
    std::optional<PgConnection::Transaction> own;
    // LOCK TABLE needs a transaction and holds its lock until that ends, so one is opened when the
    // caller has none.
    if (!connection.inTransaction())
        own.emplace(connection);
    // No insert or delete may slip between the count below and the triggers.
    connection.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(quoted));
    connection.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"RecordCounts\" (tablename text PRIMARY KEY, "
                       "records bigint NOT NULL, changes bigint NOT NULL DEFAULT 0)"));
    // The triggers run once per statement: a copy of a whole atlas updates the row once.
    connection.exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION \"CountInserted\"() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN UPDATE \"RecordCounts\" SET records = records + (SELECT count(*) FROM inserted), "
        "changes = changes + 1 WHERE tablename = TG_TABLE_NAME; RETURN NULL; END $$"));
    // With records at 10, a DELETE of 3 rows leaves 7 and raises changes by 1, not by 3.
    connection.exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION \"CountDeleted\"() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN UPDATE \"RecordCounts\" SET records = records - (SELECT count(*) FROM deleted), "
        "changes = changes + 1 WHERE tablename = TG_TABLE_NAME; RETURN NULL; END $$"));
    // TRUNCATE triggers cannot have transition tables, so the count is set to 0 instead of being
    // reduced.
    connection.exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION \"CountTruncated\"() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN UPDATE \"RecordCounts\" SET records = 0, changes = changes + 1 "
        "WHERE tablename = TG_TABLE_NAME; RETURN NULL; END $$"));
    const QString triggers[][3] = {
        {QStringLiteral("CountInserted"), QStringLiteral("INSERT"),
         QStringLiteral("REFERENCING NEW TABLE AS inserted")},
        {QStringLiteral("CountDeleted"), QStringLiteral("DELETE"),
         QStringLiteral("REFERENCING OLD TABLE AS deleted")},
        {QStringLiteral("CountTruncated"), QStringLiteral("TRUNCATE"), QString()},
    };
    for (const auto &[name, event, transition] : triggers) {
        // CREATE TRIGGER fails on a name already in use, so a repeated call drops the old one
        // first.
        connection.exec(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\" ON %2").arg(name, quoted));
        connection.exec(QStringLiteral("CREATE TRIGGER \"%1\" AFTER %2 ON %3 %4 FOR EACH "
                                       "STATEMENT EXECUTE FUNCTION \"%1\"()")
                            .arg(name, event, quoted, transition));
    }
    // The triggers find this row by TG_TABLE_NAME, so the stored name must match the table's, case
    // included. A new row starts with changes at 0; a repeated call corrects the count and raises
    // changes.
    connection.exec(QStringLiteral("INSERT INTO \"RecordCounts\" (tablename, records) "
                                   "SELECT $1, count(*) FROM %1 ON CONFLICT (tablename) DO UPDATE "
                                   "SET records = excluded.records, "
                                   "changes = \"RecordCounts\".changes + 1")
                        .arg(quoted),
                    {SqlValue::fromText(table.toUtf8())});
    // A caller's transaction stays open, and the caller decides its fate.
    if (own)
        own->commit();
}

} // namespace florasta::engine::pg
