/*
 * Serves the quick search's hits to a view, one row per hit. setHits() swaps the whole list inside
 * a model reset, so a view drops its current row and asks for everything again. data() calls
 * look() when a view wants a picture; once arrived names the same record for that row, dataChanged
 * makes the view ask for that one cell again.
 */
#include "quicksearchmodel.h"

#include "grid/lazythumbnails.h"

namespace florasta::search {

void QuickSearchModel::setThumbnails(grid::LazyThumbnails *thumbnails) {
    m_thumbnails = thumbnails;
    // The argument must not be null. A model without thumbnails is one on which this was never
    // called.
    thumbnails->setParent(this);
    connect(thumbnails, &grid::LazyThumbnails::arrived, this, &QuickSearchModel::thumbnailArrived);
}

void QuickSearchModel::thumbnailArrived(qint64 record, int row) {
    // Asked for by an earlier result: that row shows another plant now.
    if (row < 0 || row >= m_hits.size() || m_hits.at(row).record != record)
        return;
    emit dataChanged(index(row, Thumbnail), index(row, Thumbnail), {Qt::DecorationRole});
}

void QuickSearchModel::setHits(QList<QuickHit> hits) {
    beginResetModel();
    m_hits = std::move(hits);
    endResetModel();
}

void QuickSearchModel::setHeaders(const QStringList &headers) {
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int QuickSearchModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_hits.size());
}

int QuickSearchModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QuickSearchModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const QuickHit &hit = m_hits.at(index.row());
    // Answered before the column is looked at, so the record number can be read from any cell of
    // the row, the thumbnail's included.
    if (role == RecordRole)
        return hit.record;
    if (index.column() == Thumbnail) {
        if (role != Qt::DecorationRole || !m_thumbnails)
            return {};
        const QImage image = m_thumbnails->look(hit.record, index.row()).image;
        // A null image becomes an empty QVariant, so the view sees no decoration at all.
        return image.isNull() ? QVariant() : QVariant(image);
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case English:
        return hit.plant;
    case Local:
        return hit.local;
    case Botanic:
        return hit.botanic;
    default:
        return {};
    }
}

QVariant QuickSearchModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace florasta::search
