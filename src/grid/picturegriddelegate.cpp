/*
 * Paints a grid cell in layers: the style's panel first, then the thumbnail or a framed
 * placeholder, then the name, and the focus frame last. The cell's state is asked for first and
 * the image only when there is one to show. With PictureGridModel, asking for the state is also
 * what queues an unread thumbnail, so painting a cell starts its loading. cellSize() and paint()
 * rest on the same side and margin, so a change to the layout in one has to be made in the other.
 */
#include "picturegriddelegate.h"

#include "picturegridmodel.h"
#include "thumbnailsource.h"

#include <QApplication>
#include <QPainter>

namespace florasta::grid {

namespace {

constexpr int Margin = 6;

} // namespace

PictureGridDelegate::PictureGridDelegate(int side, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_side(side) {}

void PictureGridDelegate::setTexts(const QString &noPicture, const QString &cannotBeShown) {
    m_noPicture = noPicture;
    m_cannotBeShown = cannotBeShown;
}

// Across there is a margin on each side; down there is one above the square, one between square
// and name, and one below the name. A side of 160 and a font height of 16 give a cell of 172 x
// 194.
QSize PictureGridDelegate::cellSize(const QFont &font) const {
    const QFontMetrics metrics(font);
    return {m_side + 2 * Margin, m_side + metrics.height() + 3 * Margin};
}

QSize PictureGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return cellSize(option.font);
}

void PictureGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    // The item's own panel (selection, hover) drawn by the style; text and picture drawn here,
    // where only this cell's two values are asked for.
    opt.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
    opt.showDecorationSelected = true; // the whole cell shows the selection, not a text's width
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const QRect cell = option.rect;
    const QRect square(cell.left() + (cell.width() - m_side) / 2, cell.top() + Margin, m_side,
                       m_side);
    const auto state = ThumbnailState(index.data(PictureGridModel::StateRole).toInt());
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    if (state == ThumbnailState::Shown) {
        const QImage image = index.data(Qt::DecorationRole).value<QImage>();
        const QSize size = image.size();
        // A thumbnail may be smaller than the square in either direction: one of 160 x 100 in a
        // side of 160 starts 30 pixels down.
        painter->drawImage(QPoint(square.left() + (m_side - size.width()) / 2,
                                  square.top() + (m_side - size.height()) / 2),
                           image);
    } else {
        painter->fillRect(square, palette.color(QPalette::AlternateBase));
        painter->setPen(palette.color(QPalette::Mid));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is
        // shrunk by one to stay inside the square.
        painter->drawRect(square.adjusted(0, 0, -1, -1));
        // Loading gets no text. The QString() branch makes the result a temporary copy, which the
        // reference keeps alive to the end of the block.
        const QString &text = state == ThumbnailState::None         ? m_noPicture
                              : state == ThumbnailState::Unshowable ? m_cannotBeShown
                                                                    : QString();
        if (!text.isEmpty()) {
            painter->setPen(palette.color(QPalette::PlaceholderText));
            painter->drawText(square.adjusted(Margin, Margin, -Margin, -Margin),
                              Qt::AlignCenter | Qt::TextWordWrap, text);
        }
    }

    const QRect textRect(cell.left() + Margin / 2, square.bottom() + Margin, cell.width() - Margin,
                         option.fontMetrics.height());
    const QString name = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                       Qt::ElideRight, textRect.width());
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, name);

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Only the base part is assigned, as the two option types share no more than that:
        // rectangle, state, palette and the like.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = palette.color(selected ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

} // namespace florasta::grid
