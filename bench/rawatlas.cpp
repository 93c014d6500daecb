/*
 * Opens an existing database file read-write, prepares statements on demand and copies single rows
 * out of them. The object owns the connection and the statements it prepares, so callers bind and
 * fetch but do not finalize.
 */
#include "rawatlas.h"

#include <QFile>

#include <sqlite3.h>

namespace florasta::bench {

RawAtlas::RawAtlas(const QString &file) {
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(file));
}

RawAtlas::~RawAtlas() {
    // Statements go first, because sqlite3_close_v2 keeps a connection alive while unfinalized
    // ones remain.
    for (sqlite3_stmt *stmt : m_statements)
        sqlite3_finalize(stmt);
    sqlite3_close_v2(m_db);
}

sqlite3_stmt *RawAtlas::prepare(const QString &sql) {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(m_db));
    m_statements.push_back(stmt);
    return stmt;
}

bool RawAtlas::fetch(sqlite3_stmt *stmt, QVector<QByteArray> &row) {
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    if (found) {
        row.resize(sqlite3_column_count(stmt));
        for (int i = 0; i < row.size(); ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                row[i] = QByteArray::number(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_NULL:
                row[i].clear();
                break;
            default:
                // Text, blobs and floats come here. The bytes are copied because SQLite's pointer
                // dies at the reset below, which keeps the bindings.
                row[i] = QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                    sqlite3_column_bytes(stmt, i));
            }
        }
    }
    sqlite3_reset(stmt);
    return found;
}

} // namespace florasta::bench
