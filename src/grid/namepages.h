#pragma once

#include <QCache>
#include <QString>
#include <QStringList>

#include <vector>

namespace florasta::engine {
class AtlasLink;
}

namespace florasta::grid {

// The names of a list of records, read a page at a time when a row of the page is first asked
// for and kept in a bounded cache: a list of 100,000 plants reads and holds what is looked at.
class NamePages {
public:
    static constexpr int PageSize = 128;

    NamePages(engine::AtlasLink &db, int pagesHeld);

    // The column the names are read from; the pages held are dropped.
    void setColumn(const QString &column);
    const QString &column() const { return m_column; }
    // The next names are read afresh.
    void clear() { m_pages.clear(); }

    // The name of `records[row]`; empty while the atlas cannot be read (asked again next time).
    QString nameAt(const std::vector<qint64> &records, int row) const;

    int pagesRead() const { return m_pagesRead; }
    qsizetype pagesHeld() const { return m_pages.count(); }
    void setPagesHeld(int pages) { m_pages.setMaxCost(pages); }

private:
    engine::AtlasLink &m_db;
    QString m_column = QStringLiteral("plant");
    mutable QCache<int, QStringList> m_pages;
    mutable int m_pagesRead = 0;
};

} // namespace florasta::grid
