/*
 * Turns a sample and its spectrum into a painted report, a PDF file or CSV text. writeReportPdf()
 * sets up the page and lets paintReport() do the drawing, which works on other paged devices too.
 * paintReport() sends its text through a PageWriter, which holds the height reached on the page
 * and moves to a new page when needed. The chart gets its area from the same writer, so text and
 * chart follow one another without overlapping.
 */
#include "samplereport.h"

#include "countsmodel.h"
#include "sharechart.h"

#include "platform/error.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace florasta::samples {

namespace {

// Quotes a field only when it holds a quote, a comma or a line break, and doubles the quotes
// inside: Rose, "wild" becomes "Rose, ""wild""".
QString csvField(const QString &text) {
    if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char(',')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Draws text lines down the page, starting a new page when the next line would not fit.
class PageWriter {
public:
    PageWriter(QPagedPaintDevice &device, QPainter &painter)
        : m_device(device)
        , m_painter(painter)
        , m_page(painter.viewport()) {
        m_y = m_page.top();
    }
    // Follows the font set on the painter at the moment, so the font must be set before a line is
    // written. A font 16 units high gives lines of 20.
    qreal lineHeight() const { return QFontMetricsF(m_painter.font()).height() * 1.25; }
    // Has to run before anything is drawn at m_y, since it may change the page and put m_y back to
    // the top.
    void ensureRoom(qreal height) {
        if (m_y + height <= m_page.bottom())
            return;
        m_device.newPage();
        m_y = m_page.top();
    }
    void line(const QString &text) { columns({text}, {1.0}); }
    // Each width is a fraction of the page width; a column without one gets 0.2. The row keeps to
    // one line: a text too long for its column is cut with dots, 4 units short of the next column.
    void columns(const QStringList &texts, const QList<qreal> &widths) {
        const qreal h = lineHeight();
        ensureRoom(h);
        qreal x = m_page.left();
        for (int i = 0; i < texts.size(); ++i) {
            const qreal w = m_page.width() * widths.value(i, 0.2);
            m_painter.drawText(
                QRectF(x, m_y, w, h), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(m_painter.font()).elidedText(texts.at(i), Qt::ElideRight, w - 4));
            x += w;
        }
        m_y += h;
    }
    void wrapped(const QString &text) {
        // Measures the wrapped text in a box of practically endless height, so that the room it
        // needs is known before the page is chosen.
        const QRectF box = m_painter.boundingRect(QRectF(m_page.left(), 0, m_page.width(), 1e6),
                                                  Qt::TextWordWrap, text);
        ensureRoom(box.height());
        m_painter.drawText(QRectF(m_page.left(), m_y, m_page.width(), box.height()),
                           Qt::TextWordWrap, text);
        m_y += box.height() + lineHeight() * 0.25;
    }
    // Needs no check for room, as the next thing written makes its own.
    void gap() { m_y += lineHeight() * 0.5; }
    // Reserves a strip over the full page width for the caller to draw in, and moves on below it.
    QRectF take(qreal height) {
        ensureRoom(height);
        const QRectF area(m_page.left(), m_y, m_page.width(), height);
        m_y += height;
        return area;
    }

private:
    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    QRect m_page;
    qreal m_y = 0;
};

} // namespace

void paintReport(QPagedPaintDevice &device, const measure::Sample &sample,
                 const measure::Spectrum &spectrum, const ReportTexts &texts) {
    QPainter painter(&device);
    if (!painter.isActive())
        throw Error(QStringLiteral("The report cannot be painted"));
    PageWriter page(device, painter);
    QFont font = painter.font();
    font.setPointSizeF(11);
    painter.setFont(font);
    QFont title = font;
    title.setPointSizeF(16);
    title.setBold(true);
    painter.setFont(title);
    // Written while the title font is set, so the line is as high as the larger font needs.
    page.line(texts.title.arg(sample.name));
    painter.setFont(font);
    page.gap();
    const QStringList values{sample.taken, sample.apiary, sample.place, sample.objective};
    // The values stand in the order of the first four field names; index 4 is the notes, which are
    // wrapped below. Blank values leave no line.
    for (int i = 0; i < values.size(); ++i) {
        if (!values.at(i).trimmed().isEmpty())
            page.columns({texts.fieldNames.value(i), values.at(i)}, {0.25, 0.75});
    }
    if (!sample.notes.trimmed().isEmpty())
        page.wrapped(texts.fieldNames.value(4) + QStringLiteral(": ") + sample.notes);
    page.gap();

    // The fractions add up to 1, so the four columns fill the page width. The titles and the rows
    // share them and so line up.
    const QList<qreal> widths{0.45, 0.15, 0.15, 0.25};
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    page.columns(texts.headers, widths);
    painter.setFont(font);
    for (const measure::SpectrumRow &row : spectrum.rows) {
        // The class serves as an index into the names, so these must stand in the order of the
        // enum's values.
        page.columns({row.count.kind.name, QString::number(row.count.grains),
                      percentText(row.percent), texts.classNames.value(int(row.frequency))},
                     widths);
    }
    page.line(texts.total.arg(spectrum.total));
    page.gap();
    if (!spectrum.rows.isEmpty()) {
        // Wants 1.3 line heights for a row, so 10 rows ask for 13, but takes at most half the page
        // height. With many kinds paintSpectrum() then makes the rows narrower.
        const qreal height = std::min<qreal>(spectrum.rows.size() * page.lineHeight() * 1.3,
                                             painter.viewport().height() * 0.5);
        paintSpectrum(painter, page.take(height), spectrum);
        page.gap();
    }
    if (!texts.statement.isEmpty())
        page.wrapped(texts.statement);
    if (!texts.warning.isEmpty()) {
        painter.setFont(bold);
        page.wrapped(texts.warning);
        painter.setFont(font);
    }
}

void writeReportPdf(const QString &path, const measure::Sample &sample,
                    const measure::Spectrum &spectrum, const ReportTexts &texts) {
    // QSaveFile writes to a temporary file and puts it in place only on commit(). When an error is
    // raised before that, a file already at the path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    {
        // The inner block ends the writer before commit() closes the file it writes to.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setTitle(texts.title.arg(sample.name));
        writer.setCreator(QStringLiteral("Florasta"));
        paintReport(writer, sample, spectrum, texts);
    }
    if (!file.commit())
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

QByteArray countsCsv(const measure::Spectrum &spectrum, const QStringList &headers,
                     const QStringList &classNames) {
    QStringList lines;
    QStringList header;
    for (const QString &h : headers)
        header << csvField(h);
    lines << header.join(QLatin1Char(','));
    for (const measure::SpectrumRow &row : spectrum.rows) {
        // The share is written with a decimal point whatever the locale, unlike percentText(): a
        // decimal comma would split the field.
        lines << QStringList{csvField(row.count.kind.name), QString::number(row.count.grains),
                             QString::number(row.percent, 'f', 1),
                             csvField(classNames.value(int(row.frequency)))}
                     .join(QLatin1Char(','));
    }
    // The last line ends with a line break too, so an empty spectrum gives just the header line.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace florasta::samples
