/*
 * Gives the widget tests an open engine table on a database file in a temporary directory of their
 * own, with or without plants in it, and a way to read the stored values past that table.
 */
#pragma once

#include "../engine/enginefixture.h"

#include "engine/table.h"

#include <QTemporaryDir>

namespace florasta::dbwidgets::test {

// An open engine table over a fresh file of the engine fixture's pollen-like table.
struct TableFixture {
    using Plants = QVector<QPair<QString, QString>>;
    TableFixture()
        : TableFixture(Plants()) {}
    TableFixture(std::initializer_list<QPair<QString, QString>> plants)
        : TableFixture(Plants(plants)) {}
    explicit TableFixture(const Plants &plants) {
        file = engine::test::createTable(dir.path());
        if (!plants.isEmpty())
            engine::test::insertPlants(file, plants);
        table.setDatabaseName(dir.path());
        table.setTableName(QStringLiteral("Floratab"));
        table.open();
    }
    QVector<engine::SqlValue> column(const char *name) const {
        // Reads the file by SQL rather than through `table`, so an edit not yet posted does not
        // show. Index 0 is the record with the lowest Lbr.
        return engine::test::rawSql(
            file, QStringLiteral("SELECT %1 FROM Floratab ORDER BY Lbr").arg(QLatin1String(name)));
    }

    // Declared before `table` and so destroyed after it: the directory is still there while the
    // table goes.
    QTemporaryDir dir;
    QString file;
    engine::Table table;
};

} // namespace florasta::dbwidgets::test
