#pragma once

#include "namepages.h"

#include "records/plantlistmodel.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

namespace florasta::engine {
class AtlasLink;
class Table;
} // namespace florasta::engine

namespace florasta::grid {

// Every plant of the atlas as the record window's plant list, in the order of the plant field
// (then of the record number, as the record window steps under that field's index). It holds
// the record numbers only: names are read a page at a time as rows come into view, and
// type-to-find asks the atlas for the names that begin with the typed text instead of reading
// every page.
class AllPlantsModel final : public records::PlantListModel {
    Q_OBJECT
public:
    static constexpr int DefaultPagesHeld = 64;

    // Over the atlas `table` is opened on, its file or its server, named by the column of the
    // plant field setting `plantField`. Reads the record numbers; raises EngineError.
    static std::unique_ptr<AllPlantsModel> open(const engine::Table &table,
                                                const QString &plantField);
    AllPlantsModel(std::unique_ptr<engine::AtlasLink> db, const QString &nameColumn,
                   QObject *parent = nullptr);
    ~AllPlantsModel() override;

    // Every plant counted and ordered again, names read afresh. Raises EngineError.
    void reload();

    records::PlantEntry entryAt(int row) const override;
    int rowOfRecord(qint64 record) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A search for the start of the names (the list's type-to-find) is answered by the atlas;
    // any other search is the base class's, row by row.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

    const NamePages &names() const { return m_names; }
    void setNamePagesHeld(int pages) { m_names.setPagesHeld(pages); }

private:
    // The records whose name begins with `text`, in letter case or not.
    QSet<qint64> recordsStartingWith(const QString &text) const;

    std::unique_ptr<engine::AtlasLink> m_db;
    NamePages m_names;
    std::vector<qint64> m_records;
    mutable QHash<qint64, int> m_rows; // record number -> first row; made at the first look
};

} // namespace florasta::grid
