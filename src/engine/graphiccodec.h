#pragma once

#include <QByteArray>
#include <QImage>

namespace florasta::engine {

// A graphic column holds one picture: an 8-byte header (count 1, type 0x0100, the length of what
// follows; all little-endian) and a picture file, told by its signature: a Windows bitmap (the
// old form, still read as it always was), or a JPEG, PNG or WebP file's own bytes. Older values
// may lack the header.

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
// "Bitmap image is not valid". Returns the picture's size (the height's magnitude: a negative
// height only means rows stored top-down, which the reader's own size does not take).
QSize checkBitmapFile(const QByteArray &file);

// What a stored value holds, told by the signature of its content (the header skipped when it
// is exactly right). Unknown content is taken as a bitmap, as old values always were.
enum class GraphicFormat { None, Bitmap, Jpeg, Png, WebP };
GraphicFormat graphicFormat(const QByteArray &stored);
// The content of a stored value: the header skipped only when it is exactly right, nothing checked.
QByteArray graphicContent(const QByteArray &stored);
// The stored form of a picture file's own bytes (JPEG, PNG, WebP or bitmap): header plus bytes.
QByteArray wrapGraphic(const QByteArray &content);

// No picture above this many pixels is decoded: a few bytes may declare any size, and a
// declared 100,000 x 100,000 picture would ask for 40 GB.
constexpr qint64 maxGraphicPixels = 100'000'000;

// The picture's size as its header declares it, turned upright by its orientation tag, without
// decoding a pixel; an invalid size for an empty value. Raises EngineError for a value that is
// no picture, and for a picture above maxGraphicPixels.
QSize graphicSize(const QByteArray &stored);
// The picture of a stored value, turned upright by its orientation tag (a null image when
// empty). With `scaledTo` valid, the picture is decoded to fit inside that size keeping its
// proportions (never enlarged): a JPEG then decodes at a fraction of its size. Safe on any
// thread: it touches no widget and no shared state. Raises EngineError before anything is
// decoded for a picture above maxGraphicPixels, "Bitmap image is not valid" for a bitmap that
// fails its checks, and an error naming the damage for JPEG, PNG or WebP bytes that cannot be
// decoded.
QImage decodeGraphic(const QByteArray &stored, const QSize &scaledTo = QSize());
// The stored value of a picture made in memory (a pasted picture, a file in a format that is not
// stored as it is): the header and a PNG file, transparency kept. A null image stores as empty.
// Raises EngineError when the picture cannot be encoded.
QByteArray encodeGraphic(const QImage &image);
// The old stored form, header and a 24-bit bottom-up bitmap file, written in one pass into one
// buffer, transparent parts laid on white; for making values as older atlases hold them. A null
// image stores as empty. Raises EngineError when the picture is too large for a bitmap file.
QByteArray encodeBitmapGraphic(const QImage &image);

// Any picture file Qt reads (its format told by its content), with the limits of decodeGraphic:
// the declared size read and checked first, a bitmap's headers checked, turned upright. Raises
// EngineError.
QImage decodePictureFile(const QByteArray &file);

} // namespace florasta::engine
