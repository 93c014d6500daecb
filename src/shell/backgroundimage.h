#pragma once

#include <QFrame>
#include <QPixmap>
#include <QSvgRenderer>

namespace florasta::shell {

// The main window's picture: drawn from a vector original, stretched over the whole area and
// sharp at any screen scale. The vector original is drawn once per size and kept: drawing its
// two hundred elements on every paint cost most of the window's first paint.
class BackgroundImage : public QFrame {
    Q_OBJECT

public:
    explicit BackgroundImage(const QString &resource, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer m_renderer;
    QPixmap m_cache;
};

} // namespace florasta::shell
