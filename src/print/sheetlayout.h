#pragma once

#include "plantsheet.h"
#include "sheetstyle.h"
#include "sheettexts.h"

#include <QFont>
#include <QImage>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace florasta::print {

class TextFlow;

// Decodes a stored picture to fit inside `maxPixels`, never larger; engine::decodeGraphic by
// default. Tests and benchmarks put their own in to see what is decoded. Called on worker
// threads, so it must be safe there.
using PictureDecoder = std::function<QImage(const QByteArray &stored, const QSize &maxPixels)>;

// A sheet's picture ready to paint: null when the record has none there; `failed` when it could
// not be decoded.
struct DecodedPicture {
    QImage image;
    bool failed = false;
};
using DecodedPictures = std::array<DecodedPicture, 4>;

// One record laid out on sheets of a given size on the device it is printed on: the names and
// marks, the characteristics with their labels, the pictures at their proportions and the
// comments. The layout is worked out when it is made, so a caller knows how many sheets a
// record takes before it paints any: one, unless the comments are too long for one even in
// their smallest type; then they go on over further sheets.
class SheetLayout {
public:
    SheetLayout(const PlantSheet &sheet, const SheetTexts &texts, const SheetStyle &style,
                QPaintDevice &device, const QSizeF &slot, const QString &nameColumn);
    ~SheetLayout();
    SheetLayout(const SheetLayout &) = delete;
    SheetLayout &operator=(const SheetLayout &) = delete;

    // Sheets the record takes.
    int slotCount() const { return int(m_breaks.size()); }
    // The name the record is titled and listed by (the "no name" text for a record without).
    const QString &title() const { return m_title; }
    // The size the comments are printed in, after any shrinking.
    qreal commentPointSize() const { return m_comment.pointSizeF(); }

    // The pixels each picture is decoded at to print it at the style's resolution; empty where
    // the sheet shows no picture.
    std::array<QSize, 4> pictureSizes() const;
    // Decodes one picture, any thread; a damaged one comes back failed, never raised.
    static DecodedPicture decodePicture(const QByteArray &stored, const QSize &pixels,
                                        const PictureDecoder &decode);
    // The record's pictures, one after the other.
    DecodedPictures decodePictures(const PictureDecoder &decode) const;
    const PlantSheet &sheet() const { return m_sheet; }

    // Paints sheet `index` with its top left corner at `origin`, its pictures from `pictures`.
    void paint(QPainter &painter, int index, QPointF origin, const DecodedPictures &pictures) const;

private:
    struct TextItem {
        QRectF rect;
        const QFont *font;
        QString text;
        int flags;
    };
    struct MarkItem {
        QRectF box;
        std::optional<bool> state;
    };
    struct PictureItem {
        QRectF caption;
        QRectF image;
        int index;
    };
    struct Row {
        QString label;
        QString value;
        const QFont *font;
    };

    qreal textHeight(const QFont &font, qreal width, const QString &text) const;
    qreal lineHeight(const QFont &font) const;
    qreal layOutRows(const std::vector<Row> &rows, qreal x, qreal y, qreal width);
    qreal layOutHeader();
    void layOutPictures(qreal y, qreal height);
    void shareOutComments(qreal y);
    void paintPicture(QPainter &painter, const PictureItem &item, QPointF origin,
                      const DecodedPicture &picture) const;
    void paintMark(QPainter &painter, const MarkItem &item, QPointF origin) const;
    qreal continuedHeight() const;

    PlantSheet m_sheet;
    SheetTexts m_texts;
    SheetStyle m_style;
    QPaintDevice &m_device;
    QSizeF m_slot;
    qreal m_mm; // device units per millimetre
    QString m_title;
    QFont m_titleFont, m_text, m_bold, m_italic, m_caption, m_comment, m_continued;

    std::vector<TextItem> m_texts0; // the first sheet's texts, rules aside
    std::vector<qreal> m_rules0;    // heights of the first sheet's rules
    std::vector<MarkItem> m_marks;
    std::vector<PictureItem> m_pictures;
    std::unique_ptr<TextFlow> m_flow;
    qreal m_commentTop = 0;     // the comments' label on the first sheet
    int m_firstCommentSlot = 0; // the sheet whose comments begin with the label
    std::vector<int> m_breaks;  // the first comment line of each sheet
};

} // namespace florasta::print
