#include "atlasdocument.h"

#include "atlasreader.h"
#include "frontpages.h"
#include "pageframe.h"

#include "platform/error.h"

#include <QCollator>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <vector>

namespace florasta::print {

namespace {

// Measuring a sheet costs a fraction of painting it; progress counts them so.
constexpr qint64 MeasureWeight = 1;
constexpr qint64 PaintWeight = 3;

struct PlannedSheet {
    qint64 record;
    QString name;
    int places; // sheet places it takes
};

void beginOn(QPainter &painter, QPagedPaintDevice &device) {
    if (!painter.begin(&device))
        throw Error(QStringLiteral("The pages cannot be printed: the printer or file is not "
                                   "ready"));
}

// Names in the order of the language's alphabet, letter case aside and numbers by value.
template <typename Range, typename Name>
void sortByName(Range &range, const QLocale &locale, Name name) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(range.begin(), range.end(), [&](const auto &a, const auto &b) {
        return collator.compare(name(a), name(b)) < 0;
    });
}

// A sheet read and laid out, its pictures decoding.
struct PreparedSheet {
    std::unique_ptr<SheetLayout> layout;
    std::array<QFuture<DecodedPicture>, 4> pictures;
};

class Progress {
public:
    Progress(const tools::TransferProgress &progress, qint64 total)
        : m_progress(progress)
        , m_total(total) {}
    void add(qint64 steps) {
        m_done += steps;
        if (m_progress && !m_progress(m_done, m_total))
            throw tools::TransferCancelled();
    }

private:
    const tools::TransferProgress &m_progress;
    qint64 m_total;
    qint64 m_done = 0;
};

} // namespace

AtlasResult printAtlas(QPagedPaintDevice &device, AtlasReader &reader, const QList<qint64> &records,
                       const SheetTexts &texts, const AtlasOptions &options,
                       const tools::TransferProgress &progress) {
    const SheetStyle style = options.compact ? SheetStyle::compact() : SheetStyle::fullPage();
    const PageFrame frame(device, options.compact ? 2 : 1);
    Progress told(progress, records.size() * (MeasureWeight + PaintWeight));

    std::vector<PlannedSheet> plan;
    plan.reserve(records.size());
    for (qint64 record : records) {
        if (const auto sheet = reader.read(record, false)) {
            const SheetLayout layout(*sheet, texts, style, device, frame.slotSize(),
                                     options.nameColumn);
            plan.push_back({record, layout.title(), layout.slotCount()});
        }
        told.add(MeasureWeight);
    }
    if (options.sortByName)
        sortByName(plan, options.locale, [](const PlannedSheet &p) { return p.name; });

    const FrontPages front(device, frame, texts);
    const int perPage = frame.slotsPerPage();
    const int firstSheetPage = 2 + front.contentsPageCount(qsizetype(plan.size()));
    QList<ContentsEntry> contents;
    contents.reserve(qsizetype(plan.size()));
    int taken = 0;
    for (const PlannedSheet &sheet : plan) {
        contents.append({sheet.name, firstSheetPage + taken / perPage});
        taken += sheet.places;
    }
    // Sheets in the order given still have their contents by name.
    if (!options.sortByName)
        sortByName(contents, options.locale, [](const ContentsEntry &e) { return e.name; });
    const int pages = firstSheetPage - 1 + (taken + perPage - 1) / perPage;
    const auto foot = [&](QPainter &painter, int page) {
        frame.paintFoot(painter, texts.pageNumber.arg(page).arg(pages));
    };

    QPainter painter;
    beginOn(painter, device);
    front.paintTitlePage(painter, options.title, options.date, int(plan.size()));
    int page = 1;
    for (int i = 0; i < firstSheetPage - 2; ++i) {
        device.newPage();
        foot(painter, ++page);
        front.paintContents(painter, contents, i);
    }
    // The next sheet's pictures decode on the other cores while this one is painted: decoding
    // camera pictures is most of the work.
    QThreadPool decoders;
    decoders.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    const auto prepare = [&](const PlannedSheet &planned) {
        std::optional<PlantSheet> sheet = reader.read(planned.record, true);
        if (!sheet) {
            // Deleted since it was measured: its place stays, titled, so the contents hold.
            sheet.emplace();
            sheet->plant = planned.name;
        }
        PreparedSheet prepared;
        prepared.layout = std::make_unique<SheetLayout>(*sheet, texts, style, device,
                                                        frame.slotSize(), options.nameColumn);
        const std::array<QSize, 4> sizes = prepared.layout->pictureSizes();
        for (size_t i = 0; i < sizes.size(); ++i) {
            if (!sizes[i].isEmpty()) {
                prepared.pictures[i] =
                    QtConcurrent::run(&decoders, &SheetLayout::decodePicture, sheet->pictures[i],
                                      sizes[i], options.decode);
            }
        }
        return prepared;
    };
    int slot = 0;
    PreparedSheet next;
    for (size_t n = 0; n < plan.size(); ++n) {
        PreparedSheet current = n == 0 ? prepare(plan[n]) : std::move(next);
        if (n + 1 < plan.size())
            next = prepare(plan[n + 1]);
        DecodedPictures pictures;
        for (size_t i = 0; i < pictures.size(); ++i) {
            if (current.pictures[i].isValid())
                pictures[i] = current.pictures[i].result();
        }
        for (int s = 0; s < plan[n].places; ++s, ++slot) {
            const int place = slot % perPage;
            if (place == 0) {
                device.newPage();
                foot(painter, ++page);
                frame.paintDivider(painter);
            }
            // A record changed since it was measured paints no more sheets than it was given.
            current.layout->paint(painter, s, frame.slotOrigin(place), pictures);
        }
        told.add(PaintWeight);
    }
    told.add((records.size() - qsizetype(plan.size())) * PaintWeight);
    if (!painter.end())
        throw Error(QStringLiteral("The pages could not be finished"));
    return {int(plan.size()), pages};
}

int printSheet(QPagedPaintDevice &device, const PlantSheet &sheet, const SheetTexts &texts,
               const QString &nameColumn, const PictureDecoder &decode) {
    const PageFrame frame(device, 1);
    const SheetLayout layout(sheet, texts, SheetStyle::fullPage(), device, frame.slotSize(),
                             nameColumn);
    const DecodedPictures pictures = layout.decodePictures(decode);
    QPainter painter;
    beginOn(painter, device);
    const int pages = layout.slotCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        frame.paintFoot(painter, texts.pageNumber.arg(page + 1).arg(pages));
        layout.paint(painter, page, frame.slotOrigin(0), pictures);
    }
    if (!painter.end())
        throw Error(QStringLiteral("The page could not be finished"));
    return pages;
}

} // namespace florasta::print
