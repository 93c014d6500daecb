#pragma once

#include "platform/error.h"
#include "platform/ui/dialogs.h"

#include <QImage>
#include <QString>

namespace florasta::records {

// A picture that could not be read, stored or written; the message names the file and the
// reason, ready for a message box.
class PictureError : public Error {
public:
    using Error::Error;
};

// The folder the open dialog starts in: the picture directory without its trailing "/"; a value
// without one is used unchanged.
QString pictureStartDirectory(const QString &picturePath);

// The two picture dialogs. The open dialog offers every format this program reads first, then
// bitmaps and the two metafile kinds the atlas was always offered (metafiles are refused when
// chosen). The save dialog offers the formats it can write.
platform::FileDialogRequest openPictureRequest(const QString &picturePath);
platform::FileDialogRequest savePictureRequest();

// Whether a file name or the bytes at its start name a Windows metafile (.emf, .wmf).
bool isMetafile(const QString &path);

// Reads a picture file in any format Qt reads here (bmp, png, jpeg, gif, tiff, ico, webp ...),
// turned upright by its orientation tag, its declared size checked before it is decoded. Raises
// PictureError when the file cannot be read, is a metafile, is larger than a picture may be, or
// holds no picture Qt can decode.
QImage readPictureFile(const QString &path);

// The value a picture file is stored as: a JPEG, PNG or WebP file's own bytes (nothing decoded
// and encoded again), any other picture decoded and stored as PNG; its thumbnail made on the way
// (which also proves the picture decodes). Raises PictureError naming the file, as
// readPictureFile does, also for a damaged JPEG, PNG or WebP file.
struct PictureValue {
    QByteArray stored;
    QByteArray thumbnail;
};
PictureValue readPictureValue(const QString &path);

// Writes a stored picture to `path` in the format its extension names, as writePictureFile
// does; when that is the stored form's own format, its bytes are written unchanged.
QString writePictureValue(const QByteArray &stored, const QString &path);

// Writes `image` to `path` in the format its extension names (bmp, png, jpg, tif ... whatever
// Qt writes here); a name without extension gets ".bmp" and a bitmap. An existing file is
// replaced whole, never left half written. Returns the path written; a null image writes
// nothing and returns an empty path. Raises PictureError for a metafile or other extension Qt
// cannot write, and when the file cannot be written.
QString writePictureFile(const QImage &image, const QString &path);

} // namespace florasta::records
