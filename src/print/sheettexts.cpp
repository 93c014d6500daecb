/*
 * Collects the wording of a printed sheet through a row lookup supplied by the caller. Fixed rows
 * give the names, the comments label and the picture captions, the characteristics bring their own
 * row numbers, and the remaining texts use the Added values as rows of the same lookup.
 */
#include "sheettexts.h"

#include "data/characteristics.h"
#include "lang/addedtexts.h"

namespace florasta::print {

namespace {

// The record window's rows for its labels and picture pages.
constexpr int LocalNameRow = 349;
constexpr int BotanicNameRow = 350;
constexpr int EnglishNameRow = 381;
constexpr int CommentsRow = 359;
constexpr int FirstPicturePageRow = 365;

} // namespace

SheetTexts SheetTexts::fromRows(const std::function<QString(int)> &row) {
    using lang::Added;
    const auto added = [&row](Added which) { return row(int(which)); };
    SheetTexts texts;
    texts.englishName = row(EnglishNameRow);
    texts.localName = row(LocalNameRow);
    texts.botanicName = row(BotanicNameRow);
    const auto all = data::characteristics();
    // Stops at the shorter of the two lists, so a missing definition leaves its label empty
    // instead of being read past the end.
    for (size_t i = 0; i < texts.characteristics.size() && i < all.size(); ++i)
        texts.characteristics[i] = row(all[i].labelRow);
    texts.comments = row(CommentsRow);
    // The captions sit in consecutive rows: the third picture, index 2, takes row 367.
    for (size_t i = 0; i < texts.pictures.size(); ++i)
        texts.pictures[i] = row(FirstPicturePageRow + int(i));
    texts.pollenSource = added(Added::PollenSource);
    texts.nectarSource = added(Added::NectarSource);
    texts.noPicture = added(Added::PictureNone);
    texts.pictureUnreadable = added(Added::PictureCannotBeShown);
    texts.continued = added(Added::SheetContinued);
    texts.noName = added(Added::SheetNoName);
    texts.pageNumber = added(Added::PageNumber);
    texts.contents = added(Added::ContentsHeading);
    texts.plantCount = added(Added::PlantCount);
    texts.printedOn = added(Added::PrintedOn);
    return texts;
}

} // namespace florasta::print
