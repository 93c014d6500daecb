/*
 * Checks how picture files are read and written and what the open and save dialogs are asked for.
 * Tests that touch files work in a temporary folder of their own: they put raw bytes or an encoded
 * sample there, call the function under test, and compare the outcome with the sample's pixels or
 * with what Qt's own reader finds. Refusals arrive as a thrown PictureError, which errorOf() turns
 * into text so that the path and the reason can be looked for in it.
 */
#include "records/picturefiles.h"

#include "engine/graphiccodec.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace florasta;
using namespace florasta::records;
using florasta::support::writeFile;

namespace {

// Odd width, so every bitmap row carries padding.
QImage sample(QImage::Format format = QImage::Format_RGB32) {
    // Neighbouring pixels differ in colour, so a flipped row or an exchanged channel shows in a
    // comparison. The far corner, x = 4 and y = 2, gets (160, 160, 80), so the formulas stay
    // within 0 to 255 at this size.
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x, 80 * y, 200 - 30 * x));
    return image.convertToFormat(format);
}

// A 1x1 GIF: Qt reads GIF but does not write it.
const QByteArray onePixelGif = QByteArray::fromHex(
    "47494638396101000100800000ff000000000021f90400000000002c00000000010001000002024401003b");

// Runs the call and returns the message of the PictureError it throws, or an empty string when it
// returns normally. Any other exception passes through and fails the test.
QString errorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const PictureError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

// Qt Test finds the private slots by name and runs a test once for each row of the slot with the
// same name plus _data, so the two names must be changed together.
class tst_PictureFiles : public QObject {
    Q_OBJECT

private slots:
    void startDirectory_data();
    void startDirectory();
    void dialogRequests();
    void readsEveryFormatQtReads_data();
    void readsEveryFormatQtReads();
    void readFailuresNameFileAndReason_data();
    void readFailuresNameFileAndReason();
    void writesTheFormatTheExtensionNames_data();
    void writesTheFormatTheExtensionNames();
    void refusedWritesLeaveNoFile_data();
    void refusedWritesLeaveNoFile();
    void writeReplacesAnExistingFile();
};

void tst_PictureFiles::startDirectory_data() {
    QTest::addColumn<QString>("picturePath");
    QTest::addColumn<QString>("directory");
    QTest::addRow("trailing separator removed") << "/home/ann/pictures/"
                                                << "/home/ann/pictures";
    QTest::addRow("no separator, unchanged") << "/home/ann/pictures"
                                             << "/home/ann/pictures";
    QTest::addRow("only one removed") << "/srv//"
                                      << "/srv/";
    // The root is the exception to the trimming: without its separator the path would be empty.
    QTest::addRow("root stays") << "/"
                                << "/";
    QTest::addRow("empty") << ""
                           << "";
}

void tst_PictureFiles::startDirectory() {
    QFETCH(QString, picturePath);
    QFETCH(QString, directory);
    QCOMPARE(pictureStartDirectory(picturePath), directory);
    // The open dialog must start in the trimmed folder too, so both ways to the directory are held
    // to the same row.
    QCOMPARE(openPictureRequest(picturePath).directory, directory);
}

void tst_PictureFiles::dialogRequests() {
    const auto open = openPictureRequest(QStringLiteral("/p/"));
    QCOMPARE(open.title, QStringLiteral("Open Picture"));
    QCOMPARE(open.defaultSuffix, QStringLiteral("bmp"));
    // Labels and pattern lists alternate, separated by bars. Only the end of the filter is
    // compared as fixed text; the first entry is checked pattern by pattern below.
    QVERIFY(open.filter.endsWith(
        QLatin1String("|All (*.bmp;*.emf;*.wmf)|*.bmp;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|"
                      "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf")));
    // Field 1, counted from 0, is the pattern list behind the first label. It is split at the
    // semicolons so that a pattern has to match as a whole.
    const QString offered = open.filter.section(QLatin1Char('|'), 1, 1);
    for (const char *pattern :
         {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.gif", "*.tif", "*.ico", "*.webp"})
        QVERIFY2(offered.split(QLatin1Char(';')).contains(QLatin1String(pattern)), pattern);

    const auto save = savePictureRequest();
    QCOMPARE(save.title, QStringLiteral("Save picture"));
    QCOMPARE(save.defaultSuffix, QStringLiteral("bmp"));
    QCOMPARE(save.directory, QString());
    QVERIFY(save.filter.contains(QLatin1String("|Bitmaps (*.bmp)|*.bmp")));
    QVERIFY(save.filter.contains(QLatin1String("|PNG (*.png)|*.png")));
    QVERIFY(!save.filter.contains(QLatin1String("*.gif"))); // read here, never written
}

void tst_PictureFiles::readsEveryFormatQtReads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format"); // empty: the GIF bytes above
    QTest::addColumn<bool>("lossless");
    QTest::addRow("bmp") << "a.bmp" << QByteArray("bmp") << true;
    QTest::addRow("png") << "a.png" << QByteArray("png") << true;
    QTest::addRow("jpeg") << "a.jpg" << QByteArray("jpeg") << false;
    QTest::addRow("jpeg, upper-case name") << "A.JPEG" << QByteArray("jpeg") << false;
    QTest::addRow("tiff") << "a.tif" << QByteArray("tiff") << true;
    QTest::addRow("ico") << "a.ico" << QByteArray("ico") << true;
    QTest::addRow("webp") << "a.webp" << QByteArray("webp") << false;
    QTest::addRow("gif") << "a.gif" << QByteArray() << true;
    // The name and the content disagree on purpose: a reader that went by the extension alone
    // would fail here.
    QTest::addRow("png named .bmp: content decides") << "b.bmp" << QByteArray("png") << true;
}

void tst_PictureFiles::readsEveryFormatQtReads() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, lossless);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (format.isEmpty()) {
        writeFile(path, onePixelGif);
    } else {
        // The format given here overrides the extension, which is how PNG bytes get into b.bmp.
        // The writer goes out of scope before the file is read, which closes it.
        QImageWriter writer(path, format);
        QVERIFY2(writer.write(sample()), qPrintable(writer.errorString()));
    }
    const QImage image = readPictureFile(path);
    QCOMPARE(image.size(), format.isEmpty() ? QSize(1, 1) : sample().size());
    // Lossy formats change pixel values, so for them only the size is compared. QImage equality
    // also compares the pixel format, hence the conversion to that of the sample.
    if (lossless && !format.isEmpty())
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), sample());
}

void tst_PictureFiles::readFailuresNameFileAndReason_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<QString>("reason");
    QTest::addRow("missing") << "gone.png" << QByteArray() << "Cannot read the picture file";
    QTest::addRow("text named .png") << "notes.png" << QByteArray("just some words")
                                     << "is not a picture in a format this program reads";
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    // The 16 bytes are the 8 of the PNG signature, 4 of the chunk length and the chunk name, so
    // the file is known as PNG but breaks off before its dimensions.
    QTest::addRow("damaged png") << "cut.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                 << "is damaged";
    QTest::addRow("unknown kind") << "notes.txt" << QByteArray("just some words")
                                  << "is not a picture in a format this program reads";
    // These bytes carry no metafile mark, so the extension alone has to lead to the metafile
    // message.
    QTest::addRow("wmf by name") << "d.wmf" << QByteArray("xxxx") << "is a Windows metafile";
    QTest::addRow("emf by name, any case")
        << "d.EMF" << QByteArray("xxxx") << "is a Windows metafile";
    QTest::addRow("placeable wmf named .bmp")
        << "d.bmp" << QByteArray("\xD7\xCD\xC6\x9A" + QByteArray(40, '\0'))
        << "is a Windows metafile";
    // The 4 + 36 bytes in front put the " EMF" mark at offset 40, its place in an enhanced
    // metafile header. Here the content decides against the extension.
    QTest::addRow("emf named .png")
        << "d.png" << QByteArray("\x01\x00\x00\x00", 4) + QByteArray(36, '\0') + QByteArray(" EMF")
        << "is a Windows metafile";
}

void tst_PictureFiles::readFailuresNameFileAndReason() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Null and empty differ here: a null array leaves the file out, so that the read meets a
    // missing path.
    if (!bytes.isNull())
        writeFile(path, bytes);
    // If the read succeeded, the message would be empty and the check for the path would fail, so
    // a missing exception is caught as well.
    const QString message = errorOf([&] { readPictureFile(path); });
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void tst_PictureFiles::writesTheFormatTheExtensionNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");
    QTest::addRow("bmp") << "a.bmp"
                         << "a.bmp" << QByteArray("bmp");
    QTest::addRow("png") << "a.png"
                         << "a.png" << QByteArray("png");
    QTest::addRow("jpg") << "a.jpg"
                         << "a.jpg" << QByteArray("jpeg");
    QTest::addRow("jpeg, upper case") << "a.JPEG"
                                      << "a.JPEG" << QByteArray("jpeg");
    QTest::addRow("tif") << "a.tif"
                         << "a.tif" << QByteArray("tiff");
    QTest::addRow("webp") << "a.webp"
                          << "a.webp" << QByteArray("webp");
    QTest::addRow("no extension: bitmap") << "plant"
                                          << "plant.bmp" << QByteArray("bmp");
}

void tst_PictureFiles::writesTheFormatTheExtensionNames() {
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    // The returned path is the one really written, which differs from the one asked for when an
    // extension is added: "plant" comes back as "plant.bmp".
    QCOMPARE(writePictureFile(sample(), dir.filePath(name)), dir.filePath(written));
    // Exactly one file may result, so neither a second file under the requested name nor a visible
    // temporary one may stay behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QImageReader reader(dir.filePath(written));
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.read().size(), sample().size());
}

void tst_PictureFiles::refusedWritesLeaveNoFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("reason"); // empty: nothing written, no error
    QTest::addRow("emf") << "a.emf" << true << "metafiles cannot be written";
    QTest::addRow("wmf, upper case") << "a.WMF" << true << "metafiles cannot be written";
    QTest::addRow("gif is read only") << "a.gif" << true << "cannot be written as .gif files";
    QTest::addRow("unknown extension") << "a.xyz" << true << "cannot be written as .xyz files";
    // The missing folder must not be created either; the listing at the end of the test would show
    // it.
    QTest::addRow("folder missing") << "none/a.png" << true << "Cannot write the picture file";
    QTest::addRow("empty image") << "a.bmp" << false << "";
}

void tst_PictureFiles::refusedWritesLeaveNoFile() {
    QFETCH(QString, name);
    QFETCH(bool, picture);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The marker tells a returned empty path from no return at all: after an exception it would
    // still be here.
    QString written = QStringLiteral("<not returned>");
    const QString message =
        errorOf([&] { written = writePictureFile(picture ? sample() : QImage(), path); });
    if (reason.isEmpty()) {
        QCOMPARE(message, QString());
        QCOMPARE(written, QString());
    } else {
        QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
    }
    // Folders are listed along with files, and only the dot entries are left out.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void tst_PictureFiles::writeReplacesAnExistingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    // The old content is no picture, so the file can be decoded afterwards only if the new one has
    // taken its place.
    writeFile(path, QByteArray(100000, 'x'));
    writePictureFile(sample(), path);
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), sample());
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// after it.
QTEST_MAIN(tst_PictureFiles)
#include "tst_picturefiles.moc"
