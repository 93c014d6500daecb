#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace florasta::bench {

// The yardstick of every engine benchmark: the same work straight through SQLite's C API,
// nothing of ours in between. Statements are prepared once and kept.
class RawAtlas {
public:
    explicit RawAtlas(const QString &file);
    ~RawAtlas();
    RawAtlas(const RawAtlas &) = delete;
    RawAtlas &operator=(const RawAtlas &) = delete;

    sqlite3 *handle() const { return m_db; }
    sqlite3_stmt *prepare(const QString &sql);

    // Steps `stmt` (its parameters bound) once and copies the row's columns into `row`, as a
    // program keeping the record would; then resets it. False when there is no row.
    static bool fetch(sqlite3_stmt *stmt, QVector<QByteArray> &row);

private:
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

} // namespace florasta::bench
