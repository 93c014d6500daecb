#pragma once

#include "quicksearch.h"

#include <QAbstractTableModel>

namespace florasta::search {

// The quick search's results as a table: English, local and botanic name, each row holding its
// record number under RecordRole. A thumbnail column joins as column 0 once the atlas keeps
// thumbnails (Column below is the one place to add it).
class QuickSearchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { English, Local, Botanic, ColumnCount };
    static constexpr int RecordRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void setHits(QList<QuickHit> hits);
    const QList<QuickHit> &hits() const { return m_hits; }
    void setHeaders(const QStringList &headers);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<QuickHit> m_hits;
    QStringList m_headers;
};

} // namespace florasta::search
