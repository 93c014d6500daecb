#pragma once

#include <QByteArray>
#include <QImage>

namespace florasta::records {

// The picture a picture field can hold: opaque, 24-bit colour. Transparent parts are laid on
// white (a bitmap has no transparency, and black would hide a drawing's lines); everything else
// is kept pixel for pixel. What the page shows after a load is exactly this, so it never shows a
// picture the field does not hold.
QImage storablePicture(const QImage &image);

// The stored value of a picture field for `image` (made storable first): the engine's 8-byte
// graphic header and a 24-bit bottom-up Windows bitmap file, built in one pass into one buffer.
// engine::decodeGraphic reads it back. A null image gives an empty value. A 12-megapixel photo
// is a 36 MB value, so the bytes are written once and never copied again.
QByteArray encodePictureValue(const QImage &image);

} // namespace florasta::records
