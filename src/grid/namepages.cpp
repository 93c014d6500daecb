/*
 * Answers a row's name from fixed pages of PageSize rows: a page in the cache answers at once,
 * while a miss reads the whole page's names through namesOf and keeps them.
 */
#include "namepages.h"

#include "gridrecords.h"

#include "engine/engineerror.h"

#include <algorithm>
#include <span>

namespace florasta::grid {

NamePages::NamePages(engine::AtlasLink &db, int pagesHeld)
    : m_db(db)
    , m_pages(pagesHeld) {}

void NamePages::setColumn(const QString &column) {
    m_column = column;
    m_pages.clear();
}

QString NamePages::nameAt(const std::vector<qint64> &records, int row) const {
    // Row 300 is place 44 of page 2, which covers rows 256 to 383.
    const int page = row / PageSize;
    if (const QStringList *names = m_pages.object(page))
        return names->value(row % PageSize);
    const size_t first = size_t(page) * PageSize;
    if (first >= records.size())
        return {};
    const size_t count = std::min<size_t>(PageSize, records.size() - first);
    QStringList names;
    try {
        names = namesOf(m_db, m_column, std::span(records).subspan(first, count));
    } catch (const engine::EngineError &) {
        // Busy or unreadable now: shown without a name, and read again at the next look.
        return {};
    }
    ++m_pagesRead;
    // Copied out before the insert, which empties `names` and may delete the new page at once if
    // the cache has no room.
    const QString name = names.value(row % PageSize);
    m_pages.insert(page, new QStringList(std::move(names)));
    return name;
}

} // namespace florasta::grid
