// Reading stored pictures: every decode of a stored value goes through here, so the size limit is
// checked before anything is allocated, whatever the picture's form.
#include "engineerror.h"
#include "graphiccodec.h"

#include <QBuffer>
#include <QImageReader>

namespace florasta::engine {

namespace {

// Eight bytes a pixel: a 16-bit PNG decodes to 64-bit pixels, and any picture within the pixel
// limit must decode.
constexpr int allocationLimitMb = int((maxGraphicPixels * 8 + (1 << 20) - 1) >> 20);

void limitAllocation() {
    // QImageReader's limit is one value for the whole process; set it once, before any read.
    static const bool set = [] {
        QImageReader::setAllocationLimit(allocationLimitMb);
        return true;
    }();
    (void)set;
}

const char *readerFormat(GraphicFormat format) {
    switch (format) {
    case GraphicFormat::Jpeg:
        return "jpeg";
    case GraphicFormat::Png:
        return "png";
    case GraphicFormat::WebP:
        return "webp";
    default:
        return "bmp";
    }
}

GraphicFormat formatOf(const QByteArray &content) {
    if (content.isEmpty())
        return GraphicFormat::None;
    if (content.startsWith("\xFF\xD8\xFF"))
        return GraphicFormat::Jpeg;
    if (content.startsWith("\x89PNG\r\n\x1A\n"))
        return GraphicFormat::Png;
    if (content.size() >= 12 && content.startsWith("RIFF") && content.mid(8, 4) == "WEBP")
        return GraphicFormat::WebP;
    return GraphicFormat::Bitmap;
}

bool swapsAxes(QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// A reader over a value's content, its declared size checked against the limit.
class StoredReader {
public:
    // `content` of a stored value, told by its signature; or, with `anyFormat`, a file of any
    // format Qt reads.
    StoredReader(const QByteArray &content, bool anyFormat)
        : m_content(content)
        , m_format(formatOf(m_content))
        , m_otherFormat(anyFormat && m_format == GraphicFormat::Bitmap &&
                        !m_content.startsWith("BM")) {
        limitAllocation();
        m_buffer.setData(m_content);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        if (!m_otherFormat)
            m_reader.setFormat(readerFormat(m_format));
        m_reader.setAutoTransform(true);
        m_size = m_format == GraphicFormat::Bitmap && !m_otherFormat ? checkBitmapFile(m_content)
                                                                     : m_reader.size();
        if (!m_size.isValid())
            throw damaged();
        if (qint64(m_size.width()) * m_size.height() > maxGraphicPixels)
            throw EngineError(QStringLiteral("The picture of %1 x %2 pixels is larger than the "
                                             "%3 megapixels a picture may have")
                                  .arg(m_size.width())
                                  .arg(m_size.height())
                                  .arg(maxGraphicPixels / 1'000'000));
    }

    QSize upright() { return swapsAxes(m_reader.transformation()) ? m_size.transposed() : m_size; }

    QImage read(const QSize &scaledTo) {
        const QSize own = upright();
        if (scaledTo.isValid() && !scaledTo.isEmpty() &&
            (own.width() > scaledTo.width() || own.height() > scaledTo.height())) {
            QSize fit = own.scaled(scaledTo, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            // The reader scales before it turns the picture upright.
            if (swapsAxes(m_reader.transformation()))
                fit.transpose();
            m_reader.setScaledSize(fit);
        }
        QImage image = m_reader.read();
        if (image.isNull())
            throw damaged();
        return image;
    }

private:
    EngineError damaged() const {
        if (m_format == GraphicFormat::Bitmap)
            return EngineError(QStringLiteral("Bitmap image is not valid"));
        if (m_otherFormat)
            return EngineError(
                QStringLiteral("It is not a readable picture (%1)").arg(m_reader.errorString()));
        return EngineError(QStringLiteral("The %1 picture is damaged and cannot be shown (%2)")
                               .arg(QString::fromLatin1(readerFormat(m_format)).toUpper(),
                                    m_reader.errorString()));
    }

    QByteArray m_content;
    GraphicFormat m_format;
    bool m_otherFormat; // a file whose format the reader tells from its content
    QBuffer m_buffer;
    QImageReader m_reader;
    QSize m_size;
};

} // namespace

GraphicFormat graphicFormat(const QByteArray &stored) {
    return formatOf(graphicContent(stored));
}

QSize graphicSize(const QByteArray &stored) {
    if (stored.isEmpty())
        return QSize();
    return StoredReader(graphicContent(stored), false).upright();
}

QImage decodeGraphic(const QByteArray &stored, const QSize &scaledTo) {
    if (stored.isEmpty())
        return QImage();
    return StoredReader(graphicContent(stored), false).read(scaledTo);
}

QImage decodePictureFile(const QByteArray &file) {
    return StoredReader(file, true).read(QSize());
}

} // namespace florasta::engine
