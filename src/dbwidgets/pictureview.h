#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QImage>

#include <functional>

namespace florasta::dbwidgets {

class PictureDecoder;
class ZoomButtons;

// Shows one picture, either fitted into the view (whole, centred, its proportions kept) or at a
// zoom where 100 % puts one picture pixel on one screen pixel, with scroll bars when it is larger
// than the view. Ctrl + mouse wheel zooms around the pointer; Ctrl++ (or Ctrl+=) and Ctrl+-
// zoom around the centre, Ctrl+0 fits, Ctrl+1 shows 100 %; buttons in the top right corner do
// the same (ZoomButtons). The accessible description says the zoom.
//
// A stored value is decoded on the thread pool, only when the view is painted, and no larger than
// it is shown on screen (the device pixel ratio counted); a preview stands in until it arrives. A
// picture that cannot be decoded shows a placeholder with the reason.
class PictureView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);
    ~PictureView() override;

    // Shows nothing and forgets any decode under way.
    void clearPicture();
    // Shows a picture already in memory (one pasted or set by the user).
    void showPicture(const QImage &picture);
    // Shows a graphic field's stored value, decoded when and as large as it is painted.
    void showStored(const QByteArray &stored);
    // Shows the placeholder, with `reason`, in place of a picture.
    void showFailure(const QString &reason);
    // A quick stand-in (a thumbnail) for the picture being decoded, drawn in its place at its
    // size until the picture arrives; ignored when the picture is already there.
    void setPreview(const QImage &preview);

    bool isFitted() const { return m_fitted; }
    // Fitted, or at 100 %.
    void setFitted(bool on);
    // Device pixels per picture pixel, fitted or chosen (1.0 is 100 %).
    double zoom() const;
    // Leaves the fitted mode, keeping the point at `anchor` (viewport coordinates) in place.
    void setZoom(double zoom, QPointF anchor);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();

    // The picture's own size; invalid when there is none or it is not known yet.
    QSize pictureSize() const { return m_natural; }
    // Why the picture cannot be shown; empty while it can.
    const QString &failure() const { return m_failure; }
    // Whether a picture is still to come from the decoder.
    bool isDecoding() const;

    // Between viewport coordinates and the picture's own pixels, at the present zoom and scroll.
    QPointF viewToPicture(QPointF point) const;
    QPointF pictureToView(QPointF point) const;
    // The picture at its own size, decoded now for a stored value; null when there is none.
    // Raises EngineError when the stored value cannot be decoded.
    QImage fullPicture() const;
    // Drawn over the picture at every paint (a measured line, a scale bar), in viewport
    // coordinates; empty to draw nothing.
    void setOverlay(std::function<void(QPainter &)> overlay);

signals:
    void fittedChanged(bool fitted);
    // A decoded picture has arrived, as large as the view shows it.
    void pictureReady();

protected:
    // Called at every paint: a control bound to a field hands over its value here, so that a
    // view on a page nobody looks at reads and decodes nothing.
    virtual void pictureNeeded() {}

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Source { None, Image, Stored, Failure };
    void showSource(Source source);
    double fitZoom() const;
    double minimumZoom() const;
    QSizeF shownSize() const;
    QPointF origin() const;
    QSize neededPixels() const;
    void requestPixels(const QSize &needed);
    void arrived(const QImage &image);
    void failed(const QString &reason);
    void layoutPicture();
    void describe();
    void refresh();
    void paintPicture(QPainter &painter, const QRect &exposed);

    PictureDecoder *m_decoder;
    ZoomButtons *m_zoomButtons = nullptr;
    Source m_source = Source::None;
    QByteArray m_stored;
    QImage m_image;   // the picture held in memory (Source::Image)
    QImage m_shown;   // the picture as decoded or scaled for the screen
    QImage m_preview; // until m_shown arrives
    QSize m_natural;
    QSize m_requested; // pixels of the decode under way
    QString m_failure;
    double m_zoom = 1.0;
    bool m_fitted = false;
    bool m_painting = false;
    std::function<void(QPainter &)> m_overlay;
};

} // namespace florasta::dbwidgets
