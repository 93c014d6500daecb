#pragma once

#include "records/recordsfixture.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace florasta::grid::test {

// An atlas of `count` plants named "Plant 000" on, stored in the reverse of their name order, so
// the record number order and the name order differ; a program context over it.
struct GridFixture {
    explicit GridFixture(int count);
    // Stores a one-colour picture of `size` into `column` of `record`, without its thumbnail
    // (made when first looked at).
    void storePicture(qint64 record, const char *column, QColor colour, QSize size = {40, 30});

    std::unique_ptr<records::test::RecordsFixture> records;
};

// The colour in the middle of a thumbnail, to tell which picture it shows.
QColor middleColour(const QImage &image);
// Whether two colours are alike after JPEG.
bool alike(QColor a, QColor b);

} // namespace florasta::grid::test
