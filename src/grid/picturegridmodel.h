#pragma once

#include "namepages.h"

#include <QAbstractListModel>
#include <QStringList>

#include <memory>
#include <vector>

namespace florasta::engine {
class AtlasLink;
class Table;
} // namespace florasta::engine

namespace florasta::grid {

class LazyThumbnails;

// The plants of a picture grid, one row each: the name under DisplayRole, the thumbnail of the
// chosen picture column under DecorationRole (a QImage, once held) and what it shows under
// StateRole (a ThumbnailState). The model holds the rows' record numbers only: names are read
// a page at a time when a row is first shown and thumbnails as rows come into view, each kept
// in a bounded cache, so a model over 100,000 records reads and holds what is looked at.
class PictureGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int PageSize = NamePages::PageSize;
    static constexpr int DefaultPagesHeld = 64;
    enum Role { RecordRole = Qt::UserRole, StateRole };

    // Over the atlas file (the pollen table's file), with thumbnails fitted into `side` and held
    // up to `maxBytes`. Raises EngineError when the file cannot be opened.
    static std::unique_ptr<PictureGridModel> openAtlas(const QString &tableFile, int side,
                                                       qsizetype maxBytes);
    // Over the atlas `table` is opened on, its file or its server.
    static std::unique_ptr<PictureGridModel> open(const engine::Table &table, int side,
                                                  qsizetype maxBytes);
    // `names` reads the names on the GUI thread; `thumbnails` (taken over as a child) reads the
    // pictures off it.
    PictureGridModel(std::unique_ptr<engine::AtlasLink> names, LazyThumbnails *thumbnails,
                     QObject *parent = nullptr);
    ~PictureGridModel() override;

    // The column that names the plants, and by which "all plants" are ordered.
    void setNameColumn(const QString &column);
    // Every plant of the atlas, by name. Raises EngineError.
    void showAll();
    // These records, in this order.
    void showRecords(std::vector<qint64> records);
    bool showsAll() const { return m_all; }
    // After the atlas may have changed: every plant counted and ordered again (when all are
    // shown), names and thumbnails read afresh. Raises EngineError.
    void reload();
    // The picture column the thumbnails show.
    void setPictureColumn(const QString &column);

    const std::vector<qint64> &records() const { return m_records; }
    qint64 recordAt(int row) const { return m_records.at(size_t(row)); }
    // The first row of `record`, -1 when none shows it.
    int rowOf(qint64 record) const;
    LazyThumbnails &thumbnails() { return *m_thumbnails; }

    // How many name pages were read, and how many are held; at most `pages` are held.
    int namePagesRead() const { return m_names.pagesRead(); }
    qsizetype namePagesHeld() const { return m_names.pagesHeld(); }
    void setNamePagesHeld(int pages) { m_names.setPagesHeld(pages); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void thumbnailArrived(qint64 record, int row);

    std::unique_ptr<engine::AtlasLink> m_db;
    LazyThumbnails *m_thumbnails;
    NamePages m_names;
    bool m_all = false;
    std::vector<qint64> m_records;
};

} // namespace florasta::grid
