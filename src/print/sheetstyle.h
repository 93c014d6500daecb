#pragma once

#include <QtGlobal>

namespace florasta::print {

// Sizes of one sheet's parts, in points, and how its pictures and characteristics are laid out.
struct SheetStyle {
    qreal titlePt = 18;
    qreal textPt = 10;
    qreal captionPt = 8;
    qreal commentPt = 10;
    // Comments that do not fit shrink down to this size before they go on to a further page.
    qreal minCommentPt = 7.5;
    int pictureColumns = 2;        // 2: a 2 x 2 grid; 4: one row
    int characteristicColumns = 1; // 2: the eight side by side in two columns of four
    qreal pictureShare = 0.42;     // of the sheet's height, at most, for the pictures
    // Pictures are decoded at the size they are printed at this resolution, never larger.
    int pictureDpi = 300;

    // One sheet fills a page.
    static SheetStyle fullPage();
    // Two sheets share a page, one above the other.
    static SheetStyle compact();
};

inline SheetStyle SheetStyle::fullPage() {
    return SheetStyle{};
}

inline SheetStyle SheetStyle::compact() {
    SheetStyle style;
    style.titlePt = 13;
    style.textPt = 8;
    style.captionPt = 7;
    style.commentPt = 8;
    style.minCommentPt = 6.5;
    style.pictureColumns = 4;
    style.characteristicColumns = 2;
    style.pictureShare = 0.34;
    return style;
}

} // namespace florasta::print
