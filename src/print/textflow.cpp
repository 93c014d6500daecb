/*
 * Breaks a text into lines once, in the constructor, then measures and draws ranges of them
 * without breaking again. Paragraphs keep their own QTextLayout, while one flat list records which
 * layout a line belongs to, its top there and its height. Page by page, fitting tells how many
 * lines go into the space left and draw paints that range.
 */
#include "textflow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace florasta::print {

TextFlow::TextFlow(const QString &text, const QFont &font, qreal width, QPaintDevice *device) {
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const qreal leading = QFontMetricsF(font, device).leading();
    for (const QString &paragraph : normal.split(u'\n')) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font, device);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal top = 0;
        const int index = int(m_paragraphs.size());
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, top));
            // A font may report a negative leading, which would pull the lines into each other, so
            // it counts as zero.
            const qreal lineHeight = line.height() + std::max<qreal>(leading, 0);
            m_lines.push_back({index, line.lineNumber(), top, lineHeight});
            top += lineHeight;
        }
        layout->endLayout();
        m_paragraphs.push_back(std::move(layout));
    }
    // A text that ends in a line break would otherwise leave an empty line behind.
    while (!m_lines.empty() && m_paragraphs[m_lines.back().paragraph]->text().isEmpty())
        m_lines.pop_back();
}

TextFlow::~TextFlow() = default;

qreal TextFlow::height(int from, int to) const {
    qreal total = 0;
    for (int i = std::max(from, 0); i < std::min(to, lineCount()); ++i)
        total += m_lines[i].height;
    return total;
}

// Stops at the first line too tall for what is left, so the result is 0 when even line `from` does
// not fit. Three lines of 12 in a space of 23.6 give 2: 24.1 shrinks to 12.1, then to 0.1.
int TextFlow::fitting(int from, qreal space) const {
    // A space worked out as what the lines need must take them all, rounding aside.
    space += 0.5;
    int count = 0;
    for (int i = std::max(from, 0); i < lineCount() && m_lines[i].height <= space; ++i) {
        space -= m_lines[i].height;
        ++count;
    }
    return count;
}

void TextFlow::draw(QPainter &painter, int from, int to, QPointF topLeft) const {
    qreal y = topLeft.y();
    for (int i = std::max(from, 0); i < std::min(to, lineCount()); ++i) {
        const Line &line = m_lines[i];
        // A QTextLine adds its own position within the layout when drawn, so its top is taken off
        // first: a line with top 30 that belongs at 100 is drawn at 70.
        m_paragraphs[line.paragraph]->lineAt(line.line).draw(&painter,
                                                             QPointF(topLeft.x(), y - line.top));
        y += line.height;
    }
}

} // namespace florasta::print
