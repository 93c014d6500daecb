/*
 * Keeps the counts of one sample as a table for Qt views. setCounts() stores the list and works
 * out the spectrum from it once; data() then takes a row's grain count from the list, but its
 * share and class from the matching spectrum row. setTexts() brings the titles and class names
 * separately, so the texts can change while the counts stay.
 */
#include "countsmodel.h"

#include <QLocale>

namespace florasta::samples {

QString percentText(double percent) {
    return QLocale().toString(percent, 'f', 1) + QStringLiteral(" %");
}

void CountsModel::setCounts(const QList<measure::GrainCount> &counts,
                            const measure::SpectrumLimits &limits) {
    // The reset encloses both assignments, so a view that reads again afterwards finds counts and
    // spectrum that belong together.
    beginResetModel();
    m_counts = counts;
    m_spectrum = measure::spectrumOf(counts, limits);
    endResetModel();
}

void CountsModel::setTexts(const QStringList &headers, const QStringList &classNames) {
    m_headers = headers;
    m_classNames = classNames;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // With no rows, rowCount() - 1 would be -1 and give an invalid index.
    if (!m_counts.isEmpty())
        emit dataChanged(index(0, Class), index(rowCount() - 1, Class));
}

int CountsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_counts.size());
}

int CountsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Searches by record and label, not by position, since the spectrum need not keep the order of the
// counts. Null when nothing matches, which data() shows as a share of 0.0 and an empty class.
const measure::SpectrumRow *CountsModel::rowOf(const measure::GrainCount &count) const {
    for (const measure::SpectrumRow &row : m_spectrum.rows) {
        if (row.count.kind.record == count.kind.record && row.count.kind.label == count.kind.label)
            return &row;
    }
    return nullptr;
}

QVariant CountsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_counts.size())
        return {};
    const measure::GrainCount &count = m_counts.at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() != Kind && index.column() != Class)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const measure::SpectrumRow *row = rowOf(count);
    switch (index.column()) {
    case Key:
        // Row 0 shows 1 and row 8 shows 9; from row 9 on the cell is empty.
        return index.row() < KeyedKinds ? QString::number(index.row() + 1) : QString();
    case Kind:
        return count.kind.name;
    case Grains:
        return QString::number(count.grains);
    case Percent:
        return percentText(row ? row->percent : 0.0);
    case Class:
        return row ? m_classNames.value(int(row->frequency)) : QString();
    default:
        return {};
    }
}

QVariant CountsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace florasta::samples
