#pragma once

#include "engine/sqlvalue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace florasta::tools {

// One table `floratab copy` moves, by the names both kinds of atlas give it. The statements are
// written so that SQLite and PostgreSQL read them alike (identifiers double-quoted).
struct CopiedTable {
    QString name;
    QStringList columns;
    QString order;  // ORDER BY: the source is read in key order
    QString filter; // WHERE, or empty: rows worth copying
    // A file may lack the table (made before it existed, never used); the server always has it.
    bool optionalInFile = false;
};

// The pollen table first, then what refers to it.
const QList<CopiedTable> &copiedTables();

QString selectSql(const CopiedTable &table);
// INSERT with one parameter per column: "$1" style for the server, "?1" style for a file.
QString insertSql(const CopiedTable &table, QChar parameterMark);

using RowSink = std::function<void(const QVector<engine::SqlValue> &row)>;

} // namespace florasta::tools
