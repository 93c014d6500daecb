/*
 * Holds record numbers as rows and fills in the rest when a view asks. Names are read at once
 * through the page cache; thumbnails come later from LazyThumbnails, and their arrival is passed
 * on as dataChanged so that the view asks again. A new set of rows goes in through showRecords(),
 * which drops both caches within one model reset. The name column has to be set before showAll(),
 * because the rows are ordered by it.
 */
#include "picturegridmodel.h"

#include "gridrecords.h"
#include "lazythumbnails.h"

#include "engine/atlaslink.h"

#include <algorithm>

namespace florasta::grid {

std::unique_ptr<PictureGridModel> PictureGridModel::openAtlas(const QString &tableFile, int side,
                                                              qsizetype maxBytes) {
    auto names = engine::AtlasLink::openFile(tableFile, engine::AtlasLink::Access::ReadOnly);
    // Has no parent yet; the model's constructor takes it over.
    auto *thumbnails = new LazyThumbnails(ThumbnailSource::openAtlas(tableFile), side, maxBytes);
    return std::make_unique<PictureGridModel>(std::move(names), thumbnails);
}

std::unique_ptr<PictureGridModel> PictureGridModel::open(const engine::Table &table, int side,
                                                         qsizetype maxBytes) {
    using Access = engine::AtlasLink::Access;
    auto names = engine::AtlasLink::open(table, Access::ReadOnly);
    // A second link, since the worker thread reads through it while the GUI thread reads names. It
    // is opened for writing so that newly made thumbnails can be kept.
    auto *thumbnails = new LazyThumbnails(
        std::make_unique<ThumbnailSource>(engine::AtlasLink::open(table, Access::ReadWrite)), side,
        maxBytes);
    return std::make_unique<PictureGridModel>(std::move(names), thumbnails);
}

// `m_names` refers to the link owned by `m_db`, so `m_db` must stay declared before it.
PictureGridModel::PictureGridModel(std::unique_ptr<engine::AtlasLink> names,
                                   LazyThumbnails *thumbnails, QObject *parent)
    : QAbstractListModel(parent)
    , m_db(std::move(names))
    , m_thumbnails(thumbnails)
    , m_names(*m_db, DefaultPagesHeld) {
    m_thumbnails->setParent(this);
    connect(m_thumbnails, &LazyThumbnails::arrived, this, &PictureGridModel::thumbnailArrived);
}

PictureGridModel::~PictureGridModel() = default;

void PictureGridModel::setNameColumn(const QString &column) {
    m_names.setColumn(column);
}

void PictureGridModel::showAll() {
    // Read before the reset begins: if this raises, the rows shown so far stay as they are.
    std::vector<qint64> records = recordsByName(*m_db, m_names.column());
    showRecords(std::move(records));
    // Set last, because showRecords() clears it.
    m_all = true;
}

void PictureGridModel::showRecords(std::vector<qint64> records) {
    beginResetModel();
    m_all = false;
    m_records = std::move(records);
    m_names.clear();
    m_thumbnails->clear();
    endResetModel();
}

void PictureGridModel::reload() {
    if (m_all) {
        showAll();
        return;
    }
    // A given set keeps its rows and their order, even for records deleted meanwhile; only names
    // and thumbnails are read again. With no reset, a view keeps its current cell.
    m_names.clear();
    m_thumbnails->clear();
    if (!m_records.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

void PictureGridModel::setPictureColumn(const QString &column) {
    // The old thumbnails go before the views are told, so their next look asks for the new column.
    // Names stay held.
    m_thumbnails->setColumn(column);
    if (!m_records.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole, StateRole});
}

int PictureGridModel::rowOf(qint64 record) const {
    const auto found = std::find(m_records.cbegin(), m_records.cend(), record);
    return found == m_records.cend() ? -1 : int(found - m_records.cbegin());
}

int PictureGridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant PictureGridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_records.size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return m_names.nameAt(m_records, row);
    case RecordRole:
        return m_records[size_t(row)];
    case Qt::DecorationRole: {
        // The row goes along as the tag and comes back in thumbnailArrived(), which saves a search
        // through the records.
        const QImage image = m_thumbnails->look(m_records[size_t(row)], row).image;
        return image.isNull() ? QVariant() : QVariant(image);
    }
    case StateRole:
        return int(m_thumbnails->look(m_records[size_t(row)], row).state);
    default:
        return {};
    }
}

void PictureGridModel::thumbnailArrived(qint64 record, int row) {
    // A row of an earlier set of records (the model was reset since it was asked) is not told.
    if (row < 0 || size_t(row) >= m_records.size() || m_records[size_t(row)] != record)
        return;
    emit dataChanged(index(row), index(row), {Qt::DecorationRole, StateRole});
}

} // namespace florasta::grid
