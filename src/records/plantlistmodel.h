#pragma once

#include "plantlistjump.h"

#include <QAbstractListModel>
#include <QList>

namespace florasta::records {

// What the record window's plant list shows: a plant a row, its name under DisplayRole and its
// record number, when known, under RecordRole. A long list (every plant of the atlas) reads its
// names as they come into view; a short one holds them.
class PlantListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int RecordRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    // The row's plant, as the jump to its record takes it.
    virtual PlantEntry entryAt(int row) const = 0;
    // The first row of record `record`; -1 when no row holds it.
    virtual int rowOfRecord(qint64 record) const = 0;
};

// The plants of a list held whole: a query's or a search's result.
class PlantEntriesModel final : public PlantListModel {
    Q_OBJECT
public:
    explicit PlantEntriesModel(QList<PlantEntry> plants, QObject *parent = nullptr);

    PlantEntry entryAt(int row) const override { return m_plants.value(row); }
    int rowOfRecord(qint64 record) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<PlantEntry> m_plants;
};

} // namespace florasta::records
