#pragma once

#include <QStyledItemDelegate>

namespace florasta::grid {

// One cell of the picture grid: the thumbnail centred in a square of the thumbnail side (a
// plain square while it loads, a short text where there is no picture), the name under it on
// one line, elided. Every cell has the same size, so the view lays out 100,000 cells without
// asking each.
class PictureGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PictureGridDelegate(int side, QObject *parent = nullptr);

    // Texts shown in a square without a thumbnail (the language's words).
    void setTexts(const QString &noPicture, const QString &cannotBeShown);
    QSize cellSize(const QFont &font) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_side;
    QString m_noPicture;
    QString m_cannotBeShown;
};

} // namespace florasta::grid
