#pragma once

#include <QFrame>
#include <QImage>
#include <QPixmap>

namespace florasta::shell {

// The main window's picture, stretched over the whole area. It is a raster rendering of the
// vector original (resources/images/background.svg): drawing the original's two hundred elements
// cost most of the window's first paint. It is scaled once per size and kept.
class BackgroundImage : public QFrame {
    Q_OBJECT

public:
    explicit BackgroundImage(const QString &resource, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QPixmap m_cache;
};

} // namespace florasta::shell
