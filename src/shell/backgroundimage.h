#pragma once

#include <QFrame>
#include <QSvgRenderer>

namespace florasta::shell {

// The main window's picture: drawn from a vector original, stretched over the whole area and
// sharp at any screen scale.
class BackgroundImage : public QFrame {
    Q_OBJECT

public:
    explicit BackgroundImage(const QString &resource, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer m_renderer;
};

} // namespace florasta::shell
