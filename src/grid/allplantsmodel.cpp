/*
 * A flat list model of plants over its own read-only database link. m_records holds the record
 * numbers in row order, and m_names supplies a row's text when it is asked for. m_rows, the way
 * back from record to row, is built at the first lookup. reload() replaces the numbers and clears
 * both of these, as they describe the old rows. Type-ahead search runs as one database query,
 * whose hits are then put in row order from m_records.
 */
#include "allplantsmodel.h"

#include "gridrecords.h"

#include "data/pollenschema.h"
#include "engine/atlaslink.h"
#include "engine/engineerror.h"
#include "engine/tableschema.h"

#include <QSet>

namespace florasta::grid {

std::unique_ptr<AllPlantsModel> AllPlantsModel::open(const engine::Table &table,
                                                     const QString &plantField) {
    auto model = std::make_unique<AllPlantsModel>(
        engine::AtlasLink::open(table, engine::AtlasLink::Access::ReadOnly),
        nameColumnFor(plantField));
    // The constructor only sets the name column, so without this call the list would stay empty.
    model->reload();
    return model;
}

AllPlantsModel::AllPlantsModel(std::unique_ptr<engine::AtlasLink> db, const QString &nameColumn,
                               QObject *parent)
    : PlantListModel(parent)
    , m_db(std::move(db))
    , m_names(*m_db, DefaultPagesHeld) {
    // m_names reads through *m_db, so the link has to outlive it.
    m_names.setColumn(nameColumn);
}

AllPlantsModel::~AllPlantsModel() = default;

void AllPlantsModel::reload() {
    // Read before the reset begins: if the query raises, the model keeps its old rows and no reset
    // is left open.
    std::vector<qint64> records = recordsByName(*m_db, m_names.column());
    beginResetModel();
    m_records = std::move(records);
    m_names.clear();
    m_rows.clear();
    endResetModel();
}

records::PlantEntry AllPlantsModel::entryAt(int row) const {
    if (row < 0 || size_t(row) >= m_records.size())
        return {};
    return {m_names.nameAt(m_records, row), m_records[size_t(row)]};
}

int AllPlantsModel::rowOfRecord(qint64 record) const {
    // An empty map stands for "not built yet", which is why reload() only has to clear it. For
    // records 7, 9, 7 the inserts run row 2, 1, 0, and 7 ends up at row 0.
    if (m_rows.isEmpty() && !m_records.empty()) {
        m_rows.reserve(qsizetype(m_records.size()));
        // From the end, so the first row of a record is the one kept.
        for (size_t row = m_records.size(); row-- > 0;)
            m_rows.insert(m_records[row], int(row));
    }
    return m_rows.value(record, -1);
}

int AllPlantsModel::rowCount(const QModelIndex &parent) const {
    // Only the invisible root has rows; a list item has no children.
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant AllPlantsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_records.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_names.nameAt(m_records, index.row());
    case RecordRole:
        return m_records[size_t(index.row())];
    default:
        return {};
    }
}

QModelIndexList AllPlantsModel::match(const QModelIndex &start, int role, const QVariant &value,
                                      int hits, Qt::MatchFlags flags) const {
    const Qt::MatchFlags kind = flags & Qt::MatchTypeMask;
    // Only a prefix search on the shown text, ignoring case, is answered by the query; other
    // searches go to the base class. The empty test also keeps `count` above zero for the
    // remainder below.
    if (role != Qt::DisplayRole || kind != Qt::MatchStartsWith ||
        flags.testFlag(Qt::MatchCaseSensitive) || m_records.empty())
        return PlantListModel::match(start, role, value, hits, flags);
    QSet<qint64> found;
    try {
        found = recordsStartingWith(value.toString());
    } catch (const engine::EngineError &) {
        return {}; // busy or unreadable now: the next key asks again
    }
    QModelIndexList result;
    const int count = rowCount();
    const int from = start.isValid() ? start.row() : 0;
    // With 10 rows and a start at 7, wrapping visits 7, 8, 9, then 0 to 6; without it the span is
    // 3 and the search stops at the last row. Negative `hits` means no limit.
    const int span = flags.testFlag(Qt::MatchWrap) ? count : count - from;
    for (int i = 0; i < span && (hits < 0 || result.size() < hits); ++i) {
        const int row = (from + i) % count;
        if (found.contains(m_records[size_t(row)]))
            result << index(row);
    }
    return result;
}

QSet<qint64> AllPlantsModel::recordsStartingWith(const QString &text) const {
    // Compared in capitals on both backends: the file's upper() folds every letter, as the
    // server's does. The length is the program's own number, written into the statement.
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE upper(substr(%3, 1, %4)) = upper(?1)")
            .arg(engine::sqlIdentifier(QLatin1String(data::RecordNumberColumn)),
                 engine::sqlIdentifier(QLatin1String(data::PollenTableName)),
                 engine::sqlIdentifier(m_names.column()), QString::number(text.size()));
    // A set is enough because the query has no ORDER BY: match() takes the order from m_records
    // and uses this only to test membership.
    QSet<qint64> found;
    m_db->each(sql, {engine::SqlValue::fromText(text.toUtf8())}, [&](const engine::AtlasRow &row) {
        found.insert(row.integer(0));
        return true;
    });
    return found;
}

} // namespace florasta::grid
