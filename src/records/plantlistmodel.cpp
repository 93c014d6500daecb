/*
 * Serves a plant list from entries held in memory, one row each, to the view and to lookups by
 * record number.
 */
#include "plantlistmodel.h"

namespace florasta::records {

PlantEntriesModel::PlantEntriesModel(QList<PlantEntry> plants, QObject *parent)
    : PlantListModel(parent)
    , m_plants(std::move(plants)) {}

int PlantEntriesModel::rowOfRecord(qint64 record) const {
    for (int row = 0; row < m_plants.size(); ++row) {
        // An entry without a number is an empty optional, which equals no number, so it never
        // matches.
        if (m_plants[row].record == record)
            return row;
    }
    return -1;
}

int PlantEntriesModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_plants.size());
}

QVariant PlantEntriesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_plants.size())
        return {};
    const PlantEntry &plant = m_plants[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return plant.name;
    case RecordRole:
        return plant.recordData();
    default:
        return {};
    }
}

} // namespace florasta::records
