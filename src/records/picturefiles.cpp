/*
 * Moves pictures between files and stored field values, and builds the requests for the open and
 * save dialogs. Reading takes the whole file into memory, refuses metafiles, and then either keeps
 * the bytes or decodes them. Writing compares the stored format with the wanted extension and
 * copies the bytes or encodes the picture anew. Failures met on the way are turned into
 * PictureError with the file's path in the message.
 */
#include "picturefiles.h"
#include "lang/addedtexts.h"

#include "engine/graphiccodec.h"
#include "engine/thumbnails.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace florasta::records {

namespace {

// The Qt image formats worth offering; svg and the like are drawings, not photographs of
// plants, and the rest are exotic.
QStringList offeredSuffixes(const QList<QByteArray> &supported) {
    // The order here is the order of the patterns in the dialogs. Both spellings of jpg and tif
    // are listed because each is matched by its exact name.
    static const char *const wanted[] = {"bmp", "png",  "jpg", "jpeg", "gif",
                                         "tif", "tiff", "ico", "webp"};
    QStringList out;
    for (const char *suffix : wanted)
        if (supported.contains(QByteArray(suffix)))
            out.append(QLatin1String(suffix));
    return out;
}

QString patterns(const QStringList &suffixes) {
    QStringList out;
    for (const QString &suffix : suffixes)
        out.append(QStringLiteral("*.") + suffix);
    return out.join(QLatin1Char(';'));
}

QString picturesEntry(const QStringList &suffixes) {
    const QString list = patterns(suffixes);
    // The filter text is a row of label and pattern pairs split by "|". With bmp and png this
    // gives "Pictures (*.bmp;*.png)|*.bmp;*.png", as arg fills both places marked %1.
    return QStringLiteral("Pictures (%1)|%1").arg(list);
}

QString displayPath(const QString &path) {
    return QFileInfo(path).absoluteFilePath();
}

PictureError metafileRefused(const QString &path) {
    return PictureError(lang::text(lang::Added::PictureMetafileRefused).arg(displayPath(path)));
}

} // namespace

QString pictureStartDirectory(const QString &picturePath) {
    // "/home/pictures/" becomes "/home/pictures", while the size test keeps a lone "/" from
    // turning into an empty path.
    if (picturePath.size() > 1 && picturePath.endsWith(QLatin1Char('/')))
        return picturePath.chopped(1);
    return picturePath;
}

platform::FileDialogRequest openPictureRequest(const QString &picturePath) {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Open Picture");
    request.directory = pictureStartDirectory(picturePath);
    request.defaultSuffix = QStringLiteral("bmp");
    request.mustExist = true;
    // The first entry depends on the installed Qt image plugins; those after it are fixed.
    request.filter =
        picturesEntry(offeredSuffixes(QImageReader::supportedImageFormats())) +
        QStringLiteral("|All (*.bmp;*.emf;*.wmf)|*.bmp;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|"
                       "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
    return request;
}

platform::FileDialogRequest savePictureRequest() {
    platform::FileDialogRequest request;
    // A text of our own, as the open dialog has its "Open Picture".
    request.title = lang::text(lang::Added::SavePictureTitle);
    request.defaultSuffix = QStringLiteral("bmp");
    const QStringList writable = offeredSuffixes(QImageWriter::supportedImageFormats());
    QString filter = picturesEntry(writable) + QStringLiteral("|Bitmaps (*.bmp)|*.bmp");
    // The bitmap entry is already in the filter, so it is left out here. Each other suffix adds a
    // pair such as "|PNG (*.png)|*.png".
    for (const QString &suffix : writable)
        if (suffix != QLatin1String("bmp"))
            filter += QStringLiteral("|%1 (*.%2)|*.%2").arg(suffix.toUpper(), suffix);
    request.filter = filter;
    return request;
}

bool isMetafile(const QString &path) {
    // The extension alone is enough, so a path ending in .emf or .wmf is answered without opening
    // the file. The bytes are looked at for metafiles under another name.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf"))
        return true;
    QFile file(path);
    // A file that cannot be opened is not called a metafile here; readWhole reports the read
    // failure itself before it asks.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // 44 bytes reach just past the four-byte mark at offset 40. A shorter file gives a shorter
    // array, hence the size tests below.
    const QByteArray head = file.read(44);
    if (head.startsWith("\xD7\xCD\xC6\x9A")) // placeable metafile
        return true;
    // The length is passed explicitly because the patterns contain zero bytes, at which a plain C
    // string would end.
    if (head.size() >= 4 && (head.startsWith(QByteArray("\x01\x00\x09\x00", 4)) ||
                             head.startsWith(QByteArray("\x02\x00\x09\x00", 4))))
        return true;
    // An enhanced metafile opens with record type 1 and carries " EMF" at offset 40.
    return head.size() >= 44 && head.startsWith(QByteArray("\x01\x00\x00\x00", 4)) &&
           head.mid(40, 4) == " EMF";
}

namespace {

QByteArray readWhole(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(
            lang::text(lang::Added::PictureCannotRead).arg(displayPath(path), file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got even when reading breaks off, so only the error state tells
    // a short read from a complete one.
    if (file.error() != QFileDevice::NoError)
        throw PictureError(
            lang::text(lang::Added::PictureCannotRead).arg(displayPath(path), file.errorString()));
    file.close();
    // Asked after reading, so a missing .wmf file is reported as unreadable and not as a refused
    // metafile. The check opens the path again on its own.
    if (isMetafile(path))
        throw metafileRefused(path);
    return bytes;
}

QImage decodeFile(const QString &path, const QByteArray &bytes) {
    {
        // Looks only for a format Qt recognises in the bytes, so that an unknown kind of file gets
        // a message listing the usable ones, apart from a known kind that fails to decode.
        QBuffer probe;
        probe.setData(bytes);
        probe.open(QIODevice::ReadOnly);
        if (QImageReader(&probe).format().isEmpty())
            throw PictureError(
                lang::text(lang::Added::PictureUnknownFormat)
                    .arg(displayPath(path),
                         patterns(offeredSuffixes(QImageReader::supportedImageFormats()))));
    }
    try {
        return engine::decodePictureFile(bytes);
    } catch (const Error &error) {
        throw PictureError(
            lang::text(lang::Added::PictureCannotLoad).arg(displayPath(path), error.message()));
    }
}

const char *writerFormat(engine::GraphicFormat format) {
    switch (format) {
    case engine::GraphicFormat::Jpeg:
        return "jpeg";
    case engine::GraphicFormat::Png:
        return "png";
    case engine::GraphicFormat::WebP:
        return "webp";
    case engine::GraphicFormat::Bitmap:
        return "bmp";
    default:
        return "";
    }
}

} // namespace

QImage readPictureFile(const QString &path) {
    // readWhole runs first, so the decoder never sees a metafile.
    return decodeFile(path, readWhole(path));
}

PictureValue readPictureValue(const QString &path) {
    const QByteArray bytes = readWhole(path);
    PictureValue value;
    // Judged by the bytes, so a JPEG named "rose.png" is still kept as a JPEG.
    const engine::GraphicFormat format = engine::graphicFormat(bytes);
    try {
        if (format == engine::GraphicFormat::Jpeg || format == engine::GraphicFormat::Png ||
            format == engine::GraphicFormat::WebP)
            value.stored = engine::wrapGraphic(bytes);
        else
            value.stored = engine::encodeGraphic(decodeFile(path, bytes));
        // Made from the stored value and not from the file's bytes, so both branches above pass
        // through the same test before anything is returned.
        value.thumbnail = engine::makeThumbnail(value.stored);
    } catch (const PictureError &) {
        // PictureError is itself an Error, so it must be caught first. It already names the file,
        // and the handler below would wrap its message a second time.
        throw;
    } catch (const Error &error) {
        throw PictureError(
            lang::text(lang::Added::PictureCannotLoad).arg(displayPath(path), error.message()));
    }
    return value;
}

QString writePictureValue(const QByteArray &stored, const QString &path) {
    if (stored.isEmpty())
        return QString();
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QByteArray own = writerFormat(engine::graphicFormat(stored));
    // The stored form's name is "jpeg", so "rose.JPG", lowered to jpg, needs the extra test to
    // match. A stored JPEG saved as "rose.png" does not match and is decoded and written anew.
    const bool same = suffix.toLatin1() == own || (own == "jpeg" && suffix == QLatin1String("jpg"));
    if (!same) {
        QImage picture;
        try {
            picture = engine::decodeGraphic(stored);
        } catch (const Error &error) {
            throw PictureError(lang::text(lang::Added::PictureSaveUnreadable)
                                   .arg(displayPath(path), error.message()));
        }
        return writePictureFile(picture, path);
    }
    // The bytes go to a temporary file that takes the target's place on commit. Leaving before
    // that keeps an existing file as it was. The tests stop at the first step that fails, so
    // errorString speaks of that step.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(engine::graphicContent(stored)) < 0 ||
        !file.commit())
        throw PictureError(
            lang::text(lang::Added::PictureCannotWrite).arg(displayPath(path), file.errorString()));
    return path;
}

QString writePictureFile(const QImage &image, const QString &path) {
    if (image.isNull())
        return QString();
    QString target = path;
    QString suffix = QFileInfo(path).suffix().toLower();
    // "tulip" becomes "tulip.bmp". The suffix is set along with the name because the checks and
    // the writer below go by it.
    if (suffix.isEmpty()) {
        target += QStringLiteral(".bmp");
        suffix = QStringLiteral("bmp");
    }
    // Tested ahead of the general check to give metafiles a message of their own.
    if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf"))
        throw PictureError(
            lang::text(lang::Added::PictureNoMetafileWrite).arg(displayPath(target)));
    // Comes before the file is opened, so an extension without a writer touches nothing on disk.
    if (!QImageWriter::supportedImageFormats().contains(suffix.toLatin1()))
        throw PictureError(
            lang::text(lang::Added::PictureNoSuchWriter).arg(displayPath(target), suffix));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw PictureError(lang::text(lang::Added::PictureCannotWrite)
                               .arg(displayPath(target), file.errorString()));
    QImageWriter writer(&file, suffix.toLatin1());
    // A failure here throws before the commit, so the half-written temporary file is dropped and
    // the old picture stays.
    if (!writer.write(image))
        throw PictureError(lang::text(lang::Added::PictureCannotWrite)
                               .arg(displayPath(target), writer.errorString()));
    if (!file.commit())
        throw PictureError(lang::text(lang::Added::PictureCannotWrite)
                               .arg(displayPath(target), file.errorString()));
    return target;
}

} // namespace florasta::records
