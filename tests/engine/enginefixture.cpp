/*
 * Builds, fills and reads SQLite files through the C API, so tests can prepare and check data
 * without going through Table. Each function that touches a file opens its own Db and closes it on
 * leaving, so nothing but the file carries over between calls. Db::check() turns an SQLite error
 * into a std::runtime_error. createTable() comes first, as the others expect its tables.
 */
#include "enginefixture.h"

#include <QFileInfo>

#include <sqlite3.h>
#include <stdexcept>

namespace florasta::engine::test {

const char *const pollenDdl =
    "CREATE TABLE \"%1\" (Lbr INTEGER PRIMARY KEY AUTOINCREMENT, plant VARCHAR(10), "
    "Botname VARCHAR(20), Pollenplant BOOLEAN, comments TEXT, PlantPic BLOB, FlowerPic BLOB);"
    "CREATE INDEX Plante ON \"%1\"(plant);"
    "CREATE INDEX Latin ON \"%1\"(Botname COLLATE NOCASE);";

namespace {

struct Db {
    explicit Db(const QString &file) {
        if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Db() { sqlite3_close(db); }
    void check(int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    sqlite3 *db = nullptr;
};

} // namespace

QString createTable(const QString &directory, const QString &name, const QString &ddl) {
    const QString file = directory + QLatin1Char('/') + name + QStringLiteral(".db");
    Db db(file);
    db.check(sqlite3_exec(db.db, ddl.arg(name).toUtf8().constData(), nullptr, nullptr, nullptr));
    return file;
}

QVector<SqlValue> rawSql(const QString &file, const QString &sql,
                         const QVector<SqlValue> &parameters) {
    // sqlite3_open() would create a missing file, and a mistyped path would then look like an
    // empty database.
    if (!QFileInfo::exists(file))
        throw std::runtime_error("no such file");
    Db db(file);
    sqlite3_stmt *stmt = nullptr;
    db.check(sqlite3_prepare_v2(db.db, sql.toUtf8().constData(), -1, &stmt, nullptr));
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i].bindTo(stmt, i + 1);
    QVector<SqlValue> result;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_count(stmt) > 0)
            result.append(SqlValue::fromColumn(stmt, 0));
    }
    // Finalized before the check, which may throw: sqlite3_close() refuses a connection that still
    // has an open statement.
    sqlite3_finalize(stmt);
    db.check(rc);
    return result;
}

void insertPlants(const QString &file, const QVector<QPair<QString, QString>> &rows) {
    // Only a null QString becomes NULL; one that is empty but not null is stored as empty text.
    const auto value = [](const QString &s) {
        return s.isNull() ? SqlValue::null() : SqlValue::fromText(s.toUtf8());
    };
    Db db(file);
    // One transaction for all rows: if one fails, the exception skips COMMIT and closing the
    // connection rolls the others back.
    db.check(sqlite3_exec(db.db, "BEGIN", nullptr, nullptr, nullptr));
    for (const auto &row : rows) {
        sqlite3_stmt *stmt = nullptr;
        db.check(sqlite3_prepare_v2(db.db, "INSERT INTO Floratab (plant, Botname) VALUES (?, ?)",
                                    -1, &stmt, nullptr));
        value(row.first).bindTo(stmt, 1);
        value(row.second).bindTo(stmt, 2);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        db.check(rc);
    }
    db.check(sqlite3_exec(db.db, "COMMIT", nullptr, nullptr, nullptr));
}

SqlValue text(const char *utf8) {
    return SqlValue::fromText(QByteArray(utf8));
}

} // namespace florasta::engine::test
