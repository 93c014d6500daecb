#pragma once

#include <QWidget>

class QToolButton;

namespace florasta::dbwidgets {

class PictureView;

// The zoom buttons a picture view shows in its top right corner: in, out, fit and 100 %, each
// with a tooltip naming its key. They take no focus: the keys do the same from the keyboard.
class ZoomButtons : public QWidget {
    Q_OBJECT
public:
    explicit ZoomButtons(PictureView *view);

    // Keeps the bar in the view's top right corner, over the picture.
    void place();
    // The tooltips and accessible names in the language in force.
    void applyTexts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    PictureView *m_view;
    QToolButton *m_in;
    QToolButton *m_out;
    QToolButton *m_fit;
    QToolButton *m_actual;
};

} // namespace florasta::dbwidgets
