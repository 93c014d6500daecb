#pragma once

#include "engine/sqlvalue.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace florasta::engine::test {

// A small pollen-like table: Lbr (record number), plant VARCHAR(10) with index "Plante",
// Botname VARCHAR(20) with index "Latin" (letter case ignored), Pollenplant BOOLEAN,
// comments TEXT, PlantPic BLOB, FlowerPic BLOB.
extern const char *const pollenDdl;

// Creates <directory>/<name>.db holding table <name> from `ddl`, where "%1" stands for the
// table name. Returns the file path.
QString createTable(const QString &directory, const QString &name = QStringLiteral("Floratab"),
                    const QString &ddl = QString::fromLatin1(pollenDdl));

// Runs `sql` on the file directly, with positional parameters, bypassing the engine; returns
// the first column of every row.
QVector<SqlValue> rawSql(const QString &file, const QString &sql,
                         const QVector<SqlValue> &parameters = {});

// Inserts rows of (plant, Botname) texts; an empty QString stores NULL.
void insertPlants(const QString &file, const QVector<QPair<QString, QString>> &rows);

SqlValue text(const char *utf8);

} // namespace florasta::engine::test
