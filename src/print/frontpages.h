#pragma once

#include "pageframe.h"
#include "sheettexts.h"

#include <QFont>
#include <QList>
#include <QString>

class QPainter;
class QPaintDevice;

namespace florasta::print {

struct ContentsEntry {
    QString name;
    int page;
};

// The pages before the sheets: the title page, and the contents with a line per plant.
class FrontPages {
public:
    FrontPages(const QPaintDevice &device, const PageFrame &frame, const SheetTexts &texts);

    // Pages the contents take for `entries` lines (at least one, saying none when empty).
    int contentsPageCount(qsizetype entries) const;
    void paintTitlePage(QPainter &painter, const QString &title, const QString &date,
                        int plants) const;
    // Contents page `page` (0-based) of `entries`.
    void paintContents(QPainter &painter, const QList<ContentsEntry> &entries, int page) const;

private:
    int linesPerPage() const;

    const QPaintDevice &m_device;
    const PageFrame &m_frame;
    const SheetTexts &m_texts;
    QFont m_heading;
    QFont m_line;
};

} // namespace florasta::print
