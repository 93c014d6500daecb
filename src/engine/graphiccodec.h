#pragma once

#include <QByteArray>
#include <QImage>

namespace florasta::engine {

// A graphic column holds one bitmap: an 8-byte header (count 1, type 0x0100, the length of what
// follows; all little-endian) and a Windows bitmap file. Older values may lack the header.

// The stored form of a bitmap file: header plus the file. An empty file stores as empty.
QByteArray wrapBitmapFile(const QByteArray &bmpFile);

// The bitmap file inside a stored value: the header is skipped only when it is exactly right,
// else the whole value is taken as the file. Empty stays empty (no picture). Raises EngineError
// "Bitmap image is not valid" when what remains does not begin with "BM".
QByteArray unwrapBitmapFile(const QByteArray &stored);

// The picture of a stored value (a null image when empty). Raises EngineError "Bitmap image is
// not valid" for a value that is no bitmap or cannot be decoded.
QImage decodeGraphic(const QByteArray &stored);
// The stored form of a picture, saved as a BMP file; a null image stores as empty.
QByteArray encodeGraphic(const QImage &image);

} // namespace florasta::engine
