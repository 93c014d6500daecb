/*
 * Places one record on sheets in device units, then paints it from the stored positions. The
 * constructor does the measuring: the header runs first and returns the height it ends at, and the
 * space below is shared between pictures and comments, which also fixes the number of sheets.
 * Painting reads the item lists, the comment flow and the breaks left by that. Positions are
 * relative to the sheet's own corner and are shifted by an origin at painting, so a sheet can
 * stand anywhere on a page.
 */
#include "sheetlayout.h"

#include "textflow.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace florasta::print {

namespace {

constexpr qreal MmPerInch = 25.4;
// The pictures give up at most this share of their height before the comments shrink.
constexpr qreal PictureGiveUp = 0.4;
constexpr qreal CommentStepPt = 0.5;

QFont font(qreal points, bool bold = false, bool italic = false) {
    QFont f;
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace

SheetLayout::SheetLayout(const PlantSheet &sheet, const SheetTexts &texts, const SheetStyle &style,
                         QPaintDevice &device, const QSizeF &slot, const QString &nameColumn)
    : m_sheet(sheet)
    , m_texts(texts)
    , m_style(style)
    , m_device(device)
    , m_slot(slot)
    , m_mm(device.logicalDpiY() / MmPerInch)
    , m_titleFont(font(style.titlePt, true))
    , m_text(font(style.textPt))
    , m_bold(font(style.textPt, true))
    , m_italic(font(style.textPt, false, true))
    , m_caption(font(style.captionPt))
    , m_comment(font(style.commentPt))
    , m_continued(font(style.titlePt * 0.75, true)) {
    m_title = sheet.listName(nameColumn);
    if (m_title.isEmpty())
        m_title = texts.noName;
    const qreal y = layOutHeader();
    shareOutComments(y);
}

SheetLayout::~SheetLayout() = default;

// Measured with the metrics of the target device, since a font's widths and line breaks depend on
// its resolution. An empty text still counts as one line.
qreal SheetLayout::textHeight(const QFont &f, qreal width, const QString &text) const {
    if (text.isEmpty())
        return lineHeight(f);
    const QFontMetricsF metrics(f, &m_device);
    return metrics
        .boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
        .height();
}

qreal SheetLayout::lineHeight(const QFont &f) const {
    return QFontMetricsF(f, &m_device).lineSpacing();
}

// Label beside value, each row as high as the taller of the two; the labels' column is as wide
// as its widest label, up to two fifths of the width.
qreal SheetLayout::layOutRows(const std::vector<Row> &rows, qreal x, qreal y, qreal width) {
    const QFontMetricsF metrics(m_bold, &m_device);
    qreal labelWidth = 0;
    for (const Row &row : rows)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(row.label));
    const qreal gap = 2 * m_mm;
    // A label wider than the cap wraps within its column: at a width of 500 units the labels get
    // at most 200, and with a gap of 20 the values keep at least 280.
    labelWidth = std::min(labelWidth, width * 0.4);
    const qreal valueWidth = width - labelWidth - gap;
    constexpr int Wrap = Qt::TextWordWrap | Qt::TextWrapAnywhere;
    for (const Row &row : rows) {
        const qreal labelHeight = textHeight(m_bold, labelWidth, row.label);
        const qreal valueHeight = textHeight(*row.font, valueWidth, row.value);
        // Items point at the layout's own font members instead of copying them, so they are valid
        // only as long as the layout lives. Copying the class is deleted, which keeps these
        // pointers from ending up in another object.
        m_texts0.push_back({QRectF(x, y, labelWidth, labelHeight), &m_bold, row.label,
                            Qt::AlignLeft | Qt::AlignTop | Wrap});
        m_texts0.push_back({QRectF(x + labelWidth + gap, y, valueWidth, valueHeight), row.font,
                            row.value, Qt::AlignLeft | Qt::AlignTop | Wrap});
        y += std::max(labelHeight, valueHeight) + 0.6 * m_mm;
    }
    return y;
}

// Fills the first sheet's texts, marks and rules from top to bottom and returns the y below the
// characteristics, where shareOutComments goes on.
qreal SheetLayout::layOutHeader() {
    const qreal width = m_slot.width();
    qreal y = 0;
    const qreal titleHeight = textHeight(m_titleFont, width, m_title);
    m_texts0.push_back({QRectF(0, y, width, titleHeight), &m_titleFont, m_title,
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap});
    y += titleHeight + 1.5 * m_mm;

    y = layOutRows({{m_texts.englishName, m_sheet.plant, &m_text},
                    {m_texts.localName, m_sheet.finname, &m_text},
                    {m_texts.botanicName, m_sheet.botname, &m_italic}},
                   0, y, width);

    // The two marks on one line, each a box and its words.
    const qreal line = lineHeight(m_text);
    const qreal box = line * 0.7;
    const QFontMetricsF metrics(m_text, &m_device);
    qreal x = 0;
    for (const auto &[state, words] : {std::pair{m_sheet.pollenSource, m_texts.pollenSource},
                                       std::pair{m_sheet.nectarSource, m_texts.nectarSource}}) {
        // The box is centred on the text line: for a line of 100 units it is 70 high and starts 15
        // down.
        m_marks.push_back({QRectF(x, y + (line - box) / 2, box, box), state});
        x += box + 1.5 * m_mm;
        const qreal advance = metrics.horizontalAdvance(words);
        m_texts0.push_back(
            {QRectF(x, y, advance + m_mm, line), &m_text, words, Qt::AlignLeft | Qt::AlignVCenter});
        x += advance + 8 * m_mm;
    }
    y += line + 1.5 * m_mm;
    m_rules0.push_back(y);
    y += 2 * m_mm;

    std::vector<Row> characteristics;
    for (size_t i = 0; i < m_sheet.characteristics.size(); ++i)
        characteristics.push_back(
            {m_texts.characteristics[i], m_sheet.characteristics[i], &m_text});
    const int columns = std::max(1, m_style.characteristicColumns);
    const qreal gap = 5 * m_mm;
    const qreal columnWidth = (width - (columns - 1) * gap) / columns;
    // Rounded up, so no characteristic is left over: eight in two columns make four each, in three
    // columns 3, 3 and 2.
    const size_t perColumn = (characteristics.size() + columns - 1) / columns;
    qreal bottom = y;
    for (int c = 0; c < columns; ++c) {
        // Both bounds are capped at the end, as rounding up can leave late columns with nothing:
        // of five columns of two, four already take the eight.
        const auto begin =
            characteristics.begin() + std::min(c * perColumn, characteristics.size());
        const auto end =
            characteristics.begin() + std::min((c + 1) * perColumn, characteristics.size());
        bottom =
            std::max(bottom, layOutRows({begin, end}, c * (columnWidth + gap), y, columnWidth));
    }
    return bottom;
}

// `height` is the room for the whole grid, captions and gaps between rows included. Each of the
// four places gets a cell whether or not its picture is stored, and they fill row by row: with two
// columns, index 2 starts the second row.
void SheetLayout::layOutPictures(qreal y, qreal height) {
    const int columns = std::clamp(m_style.pictureColumns, 1, 4);
    const int rows = (int(m_sheet.pictures.size()) + columns - 1) / columns;
    const qreal gap = 3 * m_mm;
    const qreal cellWidth = (m_slot.width() - (columns - 1) * gap) / columns;
    const qreal cellHeight = (height - (rows - 1) * gap) / rows;
    const qreal caption = lineHeight(m_caption);
    for (int i = 0; i < int(m_sheet.pictures.size()); ++i) {
        const QPointF corner((i % columns) * (cellWidth + gap),
                             y + (i / columns) * (cellHeight + gap));
        m_pictures.push_back({QRectF(corner, QSizeF(cellWidth, caption)),
                              QRectF(corner + QPointF(0, caption),
                                     QSizeF(cellWidth, std::max<qreal>(cellHeight - caption, 0))),
                              i});
    }
}

// Shares the space below the header out between the pictures and the comments: the pictures
// first give up part of their height, then the comments shrink to their smallest size, and
// only then do they go on over further sheets.
void SheetLayout::shareOutComments(qreal y) {
    const qreal gap = 3 * m_mm;
    const qreal label = lineHeight(m_bold);
    const qreal remaining = std::max<qreal>(m_slot.height() - y, 0);
    const bool hasComments = !m_sheet.comments.trimmed().isEmpty();
    // Changes m_comment as a side effect, so the last size tried is the one commentPointSize()
    // reports. Each size needs a new flow because the lines break elsewhere.
    const auto flowAt = [&](qreal points) {
        m_comment.setPointSizeF(points);
        return std::make_unique<TextFlow>(m_sheet.comments, m_comment, m_slot.width(), &m_device);
    };
    const auto commentsHeight = [&](const TextFlow &flow) {
        return hasComments ? gap + label + flow.height() : 0;
    };

    m_flow = flowAt(m_style.commentPt);
    // A tall header can leave less than the style's share, so the grid is also capped by the space
    // left and never goes below zero. Without a stored picture there is no grid at all.
    const qreal gridFull =
        m_sheet.hasPictures()
            ? std::max<qreal>(std::min(m_style.pictureShare * m_slot.height(), remaining - gap), 0)
            : 0;
    const qreal gridLeast = gridFull * (1 - PictureGiveUp);
    qreal grid = gridFull;
    // With 600 units left, a full grid of 420 and comments of 300, the grid drops to 300 and
    // everything fits. With comments of 400 it stops at its least, 252, and the total of 652 sends
    // the comments into the loop below.
    if (gridFull + commentsHeight(*m_flow) > remaining) {
        grid = std::max(gridLeast, remaining - commentsHeight(*m_flow));
        // The last step is cut to the minimum, so the compact style goes from 8 points to 7.5, 7
        // and 6.5. The grid does not grow back if the smaller type leaves space over.
        for (qreal points = m_style.commentPt;
             grid + commentsHeight(*m_flow) > remaining && points > m_style.minCommentPt;) {
            points = std::max(points - CommentStepPt, m_style.minCommentPt);
            m_flow = flowAt(points);
        }
    }
    if (grid > 0) {
        // The grid's share includes the gap above it, so the cells get that much less.
        layOutPictures(y + gap, grid - gap);
        y += grid;
    }

    m_breaks = {0};
    if (!hasComments)
        return;
    y += gap;
    m_commentTop = y;
    const int first = m_flow->fitting(0, m_slot.height() - y - label);
    m_firstCommentSlot = first > 0 ? 0 : 1;
    int next = first;
    while (next < m_flow->lineCount()) {
        // Before the push, the number of breaks is the index of the sheet being filled.
        const bool labelHere = int(m_breaks.size()) == m_firstCommentSlot;
        const qreal space = m_slot.height() - continuedHeight() - (labelHere ? label : 0);
        m_breaks.push_back(next);
        // At least one line goes on each further sheet, even if it is higher than the space;
        // otherwise the loop would never end.
        next += std::max(1, m_flow->fitting(next, space));
    }
}

// Serves both for working out the breaks and for placing the text; if the two differed, lines
// could run off the sheet or into the heading. The rule is drawn halfway through the three
// millimetres.
qreal SheetLayout::continuedHeight() const {
    return lineHeight(m_continued) + 3 * m_mm;
}

void SheetLayout::paint(QPainter &painter, int index, QPointF origin,
                        const DecodedPictures &pictures) const {
    if (index < 0 || index >= slotCount())
        return;
    painter.save();
    painter.setPen(Qt::black);
    qreal top = 0;
    if (index == 0) {
        for (const TextItem &item : m_texts0) {
            painter.setFont(*item.font);
            painter.drawText(item.rect.translated(origin), item.flags, item.text);
        }
        painter.setPen(QPen(Qt::gray, 0.25 * m_mm));
        for (qreal rule : m_rules0)
            painter.drawLine(origin + QPointF(0, rule), origin + QPointF(m_slot.width(), rule));
        for (const MarkItem &mark : m_marks)
            paintMark(painter, mark, origin);
        // Matched to their cells by index, so the caller's array must be in the order of the
        // sheet's own pictures.
        for (const PictureItem &picture : m_pictures)
            paintPicture(painter, picture, origin, pictures[picture.index]);
        top = m_commentTop;
    } else {
        painter.setFont(m_continued);
        const qreal line = lineHeight(m_continued);
        painter.drawText(QRectF(origin, QSizeF(m_slot.width(), line)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         m_texts.continued.arg(m_title));
        painter.setPen(QPen(Qt::gray, 0.25 * m_mm));
        const qreal rule = line + 1.5 * m_mm;
        painter.drawLine(origin + QPointF(0, rule), origin + QPointF(m_slot.width(), rule));
        top = continuedHeight();
    }
    if (m_flow && m_flow->lineCount() > 0) {
        // The rules, marks and captions have left their own pens set by now.
        painter.setPen(Qt::black);
        if (index == m_firstCommentSlot) {
            painter.setFont(m_bold);
            const qreal label = lineHeight(m_bold);
            painter.drawText(QRectF(origin + QPointF(0, top), QSizeF(m_slot.width(), label)),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_texts.comments);
            top += label;
        }
        const int from = m_breaks[index];
        const int to = index + 1 < slotCount() ? m_breaks[index + 1] : m_flow->lineCount();
        m_flow->draw(painter, from, to, origin + QPointF(0, top));
    }
    painter.restore();
}

void SheetLayout::paintMark(QPainter &painter, const MarkItem &item, QPointF origin) const {
    const QRectF box = item.box.translated(origin);
    painter.setPen(QPen(Qt::black, 0.25 * m_mm));
    // No value shows grey, as the record window's greyed box does.
    painter.setBrush(item.state ? QBrush(Qt::white) : QBrush(Qt::lightGray));
    painter.drawRect(box);
    painter.setBrush(Qt::NoBrush);
    // Only a stored true is ticked; a stored false leaves the white box empty.
    if (item.state.value_or(false)) {
        painter.setPen(QPen(Qt::black, 0.45 * m_mm));
        const qreal w = box.width();
        painter.drawPolyline(QPolygonF{box.topLeft() + QPointF(0.2 * w, 0.55 * w),
                                       box.topLeft() + QPointF(0.42 * w, 0.78 * w),
                                       box.topLeft() + QPointF(0.82 * w, 0.22 * w)});
    }
}

} // namespace florasta::print
