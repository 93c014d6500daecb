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
// "Bitmap image is not valid" for any other value that is not a whole bitmap file (see
// checkBitmapFile): the header alone, a file that is cut short, pixels that lie past its end,
// dimensions its size cannot hold.
QByteArray unwrapBitmapFile(const QByteArray &stored);

// Checks the headers of a bitmap file against its size before anything decodes it, so that a
// few hostile bytes never make the decoder allocate what they declare: the file and
// information headers are whole, width, height, planes, bit count and compression are ones a
// decoder reads, the colour table and the pixel data lie inside the file, and the pixel data
// of an uncompressed bitmap is all there. A run-length-encoded bitmap may declare at most 256
// pixels per byte of its encoded data (no real picture compresses further). Raises EngineError
// "Bitmap image is not valid".
void checkBitmapFile(const QByteArray &file);

// The picture of a stored value (a null image when empty). Raises EngineError "Bitmap image is
// not valid" for a value that is no bitmap or cannot be decoded.
QImage decodeGraphic(const QByteArray &stored);
// The stored value of a picture, for every writer (a file loaded, a picture pasted, a generated
// atlas): the header and a 24-bit bottom-up bitmap file, written in one pass into one buffer (a
// 12-megapixel photo is a 36 MB value, so its bytes are written once and never copied).
// Transparent parts are laid on white: a bitmap has no transparency, and black would hide a
// drawing's lines; everything else is kept pixel for pixel. A null image stores as empty. Raises
// EngineError when the picture is too large for a bitmap file.
QByteArray encodeGraphic(const QImage &image);

} // namespace florasta::engine
