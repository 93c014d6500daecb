#pragma once

#include "quicksearch.h"

#include <QAbstractTableModel>

namespace florasta::grid {
class LazyThumbnails;
}

namespace florasta::search {

// The quick search's results as a table: the pollen picture's thumbnail, then English, local and
// botanic name, each row holding its record number under RecordRole. The thumbnail (a QImage
// under DecorationRole) is asked for when a view first shows its row, and the row is told
// again when it arrives; without thumbnails the column stays empty.
class QuickSearchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Thumbnail, English, Local, Botanic, ColumnCount };
    static constexpr int RecordRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    // Where the thumbnails come from; taken over as a child.
    void setThumbnails(grid::LazyThumbnails *thumbnails);
    grid::LazyThumbnails *thumbnails() const { return m_thumbnails; }

    void setHits(QList<QuickHit> hits);
    const QList<QuickHit> &hits() const { return m_hits; }
    void setHeaders(const QStringList &headers);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void thumbnailArrived(qint64 record, int row);

    grid::LazyThumbnails *m_thumbnails = nullptr;
    QList<QuickHit> m_hits;
    QStringList m_headers;
};

} // namespace florasta::search
