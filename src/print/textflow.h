#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextLayout;

namespace florasta::print {

// A plain text broken into lines of a given width on the device it is printed on, so that the
// lines can be shared out over as many pages as they need: nothing is cut off.
class TextFlow {
public:
    TextFlow(const QString &text, const QFont &font, qreal width, QPaintDevice *device);
    ~TextFlow();
    TextFlow(const TextFlow &) = delete;
    TextFlow &operator=(const TextFlow &) = delete;

    int lineCount() const { return int(m_lines.size()); }
    // The height of lines [from, to).
    qreal height(int from, int to) const;
    qreal height() const { return height(0, lineCount()); }
    // How many lines from `from` on fit into `space`.
    int fitting(int from, qreal space) const;
    // Draws lines [from, to), the first one's top at `topLeft`.
    void draw(QPainter &painter, int from, int to, QPointF topLeft) const;

private:
    struct Line {
        int paragraph;
        int line;
        qreal top; // within its paragraph
        qreal height;
    };
    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    std::vector<Line> m_lines;
};

} // namespace florasta::print
