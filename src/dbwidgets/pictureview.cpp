/*
 * Draws one picture in a scrollable viewport and keeps only as many decoded pixels as the present
 * zoom needs. A new source, whether a picture in memory, a stored value, a failure or nothing,
 * passes through showSource, which drops what belonged to the old one. Each paint first lets a
 * bound control hand over its value and then asks the decoder for pixels if those at hand have the
 * wrong size; the result comes back as a signal and causes another paint. Zoom and fit changes
 * only redo the scroll ranges and the description, and leave the new decode to the paint that
 * follows.
 */
#include "pictureview.h"

#include "zoombuttons.h"

#include "lang/addedtexts.h"
#include "picturedecoder.h"

#include "engine/graphiccodec.h"

#include "platform/ui/handlerguard.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace florasta::dbwidgets {

namespace {

// The zooms the keys step through.
constexpr double zoomSteps[] = {0.05, 0.1, 0.125, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 1.0,
                                1.5,  2.0, 3.0,   4.0,  6.0,     8.0, 12.0,    16.0};
// Equal to the last entry of zoomSteps, so stepping past the table and the clamp in setZoom end at
// the same zoom.
constexpr double largestZoom = 16.0;
// Each notch of a mouse wheel (120 eighths of a degree) zooms by this factor.
constexpr double wheelFactor = 1.25;
// From this zoom up the picture's pixels are shown as they are, not smoothed.
constexpr double sharpFrom = 2.0;

// A decode's rounding may leave a pixel off in either direction.
bool aboutTheSize(const QSize &a, const QSize &b) {
    // A decode of 334 x 250 answers a request for 333 x 250. With an exact comparison every paint
    // would find the size wrong and ask for the decode again.
    return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

// A stored picture's size from its header; invalid when the header tells none, and then the
// decode says why.
QSize storedSize(const QByteArray &stored) {
    // Only an Error is turned into an invalid size. The picture then has no known size until
    // arrived takes it from the decoded image.
    try {
        return engine::graphicSize(stored);
    } catch (const Error &) {
        return QSize();
    }
}

} // namespace

// The zoom buttons exist only from here on, which is why resizeEvent checks the pointer before
// placing them.
PictureView::PictureView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_decoder(new PictureDecoder(this)) {
    connect(m_decoder, &PictureDecoder::decoded, this, &PictureView::arrived);
    connect(m_decoder, &PictureDecoder::failed, this, &PictureView::failed);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    m_zoomButtons = new ZoomButtons(this);
    describe();
}

PictureView::~PictureView() = default;

void PictureView::clearPicture() {
    showSource(Source::None);
}

void PictureView::showPicture(const QImage &picture) {
    if (picture.isNull())
        return clearPicture();
    // Set before showSource, which reads the size from m_image and empties the members that do not
    // belong to the new source.
    m_image = picture;
    showSource(Source::Image);
}

void PictureView::showStored(const QByteArray &stored) {
    if (stored.isEmpty())
        return clearPicture();
    m_stored = stored;
    showSource(Source::Stored);
}

void PictureView::showFailure(const QString &reason) {
    m_failure = reason;
    showSource(Source::Failure);
}

void PictureView::showSource(Source source) {
    // Cancelled before anything else changes, so that a result still on its way for the old
    // picture is not taken for the new one.
    m_decoder->cancel();
    m_source = source;
    if (source != Source::Image)
        m_image = QImage();
    if (source != Source::Stored)
        m_stored = QByteArray();
    if (source != Source::Failure)
        m_failure.clear();
    releaseOffThread(std::move(m_shown));
    m_preview = QImage();
    m_requested = QSize();
    m_natural = source == Source::Image    ? m_image.size()
                : source == Source::Stored ? storedSize(m_stored)
                                           : QSize();
    layoutPicture();
    describe();
    refresh();
    // A view on screen starts decoding at once; a hidden one waits for its first paint.
    if (isVisible() && !m_painting && (source == Source::Stored || source == Source::Image))
        requestPixels(neededPixels());
}

void PictureView::setPreview(const QImage &preview) {
    // Showing a source clears the preview, so a preview has to be set after showStored, not before
    // it.
    if (m_source != Source::Stored || !m_shown.isNull())
        return;
    m_preview = preview;
    refresh();
}

bool PictureView::isDecoding() const {
    return m_decoder->isBusy();
}

void PictureView::setFitted(bool on) {
    // Already fitted, or already at exactly 100 %. Unfitted at 150 %, setFitted(false) goes on and
    // returns to 100 %, but without fittedChanged, as the mode stays the same.
    if (on == m_fitted && (on || m_zoom == 1.0))
        return;
    const bool changed = on != m_fitted;
    m_fitted = on;
    if (!on)
        m_zoom = 1.0;
    // A fitted picture needs no scroll bars, and the fit must not depend on whether they show.
    const Qt::ScrollBarPolicy bars = on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(bars);
    setVerticalScrollBarPolicy(bars);
    layoutPicture();
    describe();
    refresh();
    if (changed)
        emit fittedChanged(on);
}

double PictureView::fitZoom() const {
    // The other methods divide by the zoom, so a missing picture or a viewport without area gives
    // 1.0 rather than 0.
    if (m_natural.isEmpty())
        return 1.0;
    const QSizeF area = QSizeF(viewport()->size()) * devicePixelRatioF();
    // The tighter side decides: a viewport of 800 x 600 at device pixel ratio 2 has 1600 x 1200
    // pixels, so a picture of 4000 x 2000 gets min(0.4, 0.6) = 0.4. A small picture is enlarged,
    // as nothing caps the fit at 1.
    const double fit =
        std::min(area.width() / m_natural.width(), area.height() / m_natural.height());
    return fit > 0 ? fit : 1.0;
}

double PictureView::zoom() const {
    return m_fitted ? fitZoom() : m_zoom;
}

double PictureView::minimumZoom() const {
    // A very large picture may fit only below the smallest step: 40000 pixels across 800 give
    // 0.02, and zooming out must be able to get there.
    return std::min(zoomSteps[0], fitZoom());
}

void PictureView::setZoom(double zoom) {
    setZoom(zoom, QRectF(viewport()->rect()).center());
}

void PictureView::setZoom(double zoom, QPointF anchor) {
    zoom = std::clamp(zoom, minimumZoom(), largestZoom);
    const double before = this->zoom() / devicePixelRatioF();
    // Worked out before m_fitted and m_zoom change, because origin() and zoom() read both.
    const QPointF under = (anchor - origin()) / before; // the picture point at the anchor
    const bool wasFitted = m_fitted;
    m_fitted = false;
    m_zoom = zoom;
    if (wasFitted) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // The ranges must follow the new zoom before the values are set, since a scroll bar clamps its
    // value to its range.
    layoutPicture();
    const double after = zoom / devicePixelRatioF();
    // Scrolled by 100 at zoom 1 and ratio 1, an anchor at 200 lies on picture point 300; at zoom 2
    // the value becomes 600 - 200 = 400, and point 300 is at 200 again. In a direction where the
    // picture is smaller than the viewport it stays centred instead.
    horizontalScrollBar()->setValue(qRound(under.x() * after - anchor.x()));
    verticalScrollBar()->setValue(qRound(under.y() * after - anchor.y()));
    describe();
    refresh();
    if (wasFitted)
        emit fittedChanged(false);
}

void PictureView::zoomIn() {
    // The margin makes a zoom just below a step count as that step: 0.4999 becomes 0.5004 and goes
    // on to 2/3, not to a barely different 0.5.
    const double now = zoom() * 1.001;
    const auto *next = std::upper_bound(std::begin(zoomSteps), std::end(zoomSteps), now);
    setZoom(next == std::end(zoomSteps) ? largestZoom : *next);
}

void PictureView::zoomOut() {
    // The same margin downwards: 0.5 becomes 0.4995, the first step not below it is 0.5, and the
    // one before that, 1/3, is taken. At the first step or below, the minimum zoom is used.
    const double now = zoom() / 1.001;
    const auto *next = std::lower_bound(std::begin(zoomSteps), std::end(zoomSteps), now);
    setZoom(next == std::begin(zoomSteps) ? minimumZoom() : *std::prev(next));
}

QPointF PictureView::viewToPicture(QPointF point) const {
    const double scale = zoom() / devicePixelRatioF();
    return scale > 0 ? (point - origin()) / scale : QPointF();
}

QPointF PictureView::pictureToView(QPointF point) const {
    return origin() + point * (zoom() / devicePixelRatioF());
}

QImage PictureView::fullPicture() const {
    switch (m_source) {
    case Source::Image:
        return m_image;
    case Source::Stored:
        // Decoded on the calling thread at each call; the result is not kept.
        return engine::decodeGraphic(m_stored);
    default:
        return {};
    }
}

void PictureView::setOverlay(std::function<void(QPainter &)> overlay) {
    m_overlay = std::move(overlay);
    viewport()->update();
}

QSizeF PictureView::shownSize() const {
    // In viewport coordinates, not device pixels: 4000 picture pixels at 100 % and ratio 2 are
    // 2000 wide.
    return QSizeF(m_natural) * (zoom() / devicePixelRatioF());
}

// Where the picture's top left corner lies in the viewport: centred while it is smaller than the
// viewport, else as scrolled; on a device pixel, so that a picture decoded at the size shown is
// drawn pixel for pixel.
QPointF PictureView::origin() const {
    const QSizeF shown = shownSize();
    const QSizeF area = viewport()->size();
    const qreal x = shown.width() <= area.width() ? (area.width() - shown.width()) / 2
                                                  : -horizontalScrollBar()->value();
    const qreal y = shown.height() <= area.height() ? (area.height() - shown.height()) / 2
                                                    : -verticalScrollBar()->value();
    const qreal ratio = devicePixelRatioF();
    // At ratio 1 a picture 400 wide in a viewport of 801 would start at 200.5; it is moved to 201.
    return QPointF(std::round(x * ratio) / ratio, std::round(y * ratio) / ratio);
}

// The picture's pixels the screen shows at the present zoom: never more than it has.
QSize PictureView::neededPixels() const {
    const double zoom = this->zoom();
    if (!m_natural.isValid() || zoom >= 1.0)
        return m_natural;
    // A picture of 4000 x 3000 at 0.25 needs 1000 x 750. The lower bound of 1 keeps a thin one
    // from vanishing: 3 pixels at 0.1 would round to 0.
    return QSize(std::max(1, qRound(m_natural.width() * zoom)),
                 std::max(1, qRound(m_natural.height() * zoom)));
}

void PictureView::requestPixels(const QSize &needed) {
    if (!m_shown.isNull() && (!needed.isValid() || aboutTheSize(m_shown.size(), needed)))
        return;
    // Paints go on while a decode runs. Without this check each of them would void the running job
    // and start the same one again.
    if (m_decoder->isBusy() && m_requested == needed)
        return;
    if (m_source == Source::Image && needed == m_natural) {
        m_shown = m_image;
        return;
    }
    m_requested = needed;
    if (m_source == Source::Stored) {
        // The job runs on another thread and may outlive the view, so it captures its own copies
        // and never the view itself.
        m_decoder->request(
            [stored = m_stored, needed] { return engine::decodeGraphic(stored, needed); });
    } else {
        m_decoder->request([image = m_image, needed] {
            return image.scaled(needed, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        });
    }
}

void PictureView::arrived(const QImage &image) {
    if (image.isNull())
        return failed(QStringLiteral("The picture is empty"));
    // The old pixels are kept until now, so that after a zoom they are drawn stretched rather than
    // leaving a gap.
    releaseOffThread(std::move(m_shown));
    m_shown = image;
    m_preview = QImage();
    // The header told no size, so the decoded image supplies it. Fit and scroll ranges make sense
    // only from here on.
    if (!m_natural.isValid()) {
        m_natural = image.size();
        layoutPicture();
        describe();
    }
    refresh();
    emit pictureReady();
}

void PictureView::failed(const QString &reason) {
    // The stored value is dropped along with the pixels, so later paints do not try the same
    // decode again.
    showFailure(reason);
}

void PictureView::layoutPicture() {
    const QSize shown = shownSize().toSize();
    const QSize area = viewport()->size();
    QScrollBar *across = horizontalScrollBar();
    QScrollBar *down = verticalScrollBar();
    // Without a picture the size is negative, and the lower bound keeps the range at 0. A picture
    // shown at 2000 in a viewport of 800 scrolls from 0 to 1200.
    across->setRange(0, std::max(0, shown.width() - area.width()));
    down->setRange(0, std::max(0, shown.height() - area.height()));
    across->setPageStep(area.width());
    down->setPageStep(area.height());
}

void PictureView::describe() {
    QString text;
    switch (m_source) {
    case Source::None:
        text = lang::text(lang::Added::PictureNone);
        break;
    case Source::Failure:
        text = lang::text(lang::Added::PictureCannotBeShown) + QStringLiteral(": ") + m_failure;
        break;
    case Source::Image:
    case Source::Stored:
        text = (m_fitted ? lang::text(lang::Added::PictureFitted)
                         : lang::text(lang::Added::PictureZoom))
                   .arg(qRound(zoom() * 100));
        break;
    }
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
}

void PictureView::refresh() {
    // A bound control hands its picture over while the view paints; that paint shows it.
    if (!m_painting)
        viewport()->update();
}

void PictureView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_zoomButtons)
        m_zoomButtons->place();
    // A fitted zoom follows the viewport's size, so the ranges and the percentage are worked out
    // anew; the paint after the resize asks for the pixels.
    layoutPicture();
    describe();
}

void PictureView::paintEvent(QPaintEvent *event) {
    // While this is set, a source handed over by pictureNeeded neither schedules a paint nor
    // starts a decode; the request below does that once, for the source then in place.
    m_painting = true;
    platform::guarded(this, [&] {
        pictureNeeded();
        if (m_source == Source::Stored || m_source == Source::Image)
            requestPixels(neededPixels());
    });
    m_painting = false;
    QPainter painter(viewport());
    if (m_source == Source::Failure) {
        painter.drawText(viewport()->rect().adjusted(6, 6, -6, -6),
                         Qt::AlignCenter | Qt::TextWordWrap,
                         lang::text(lang::Added::PictureCannotBeShown) + u'\n' + m_failure);
    } else {
        paintPicture(painter, event->rect());
        if (m_overlay) {
            // Whatever pen, clip or transform the overlay sets must not reach the focus frame
            // drawn after it.
            painter.save();
            platform::guarded(this, [&] { m_overlay(painter); });
            painter.restore();
        }
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = viewport()->rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void PictureView::paintPicture(QPainter &painter, const QRect &exposed) {
    // Whichever image is at hand is stretched over the same target, which comes from the picture's
    // own size; a small preview therefore covers exactly the place of the final picture.
    const QImage &image = !m_shown.isNull()           ? m_shown
                          : m_source == Source::Image ? m_image
                                                      : m_preview;
    if (image.isNull() || !m_natural.isValid())
        return;
    const QRectF target(origin(), shownSize());
    const double scale = target.width() * devicePixelRatioF() / image.width();
    // Unscaled (a picture decoded at the size shown) and enlarged pictures are drawn pixel for
    // pixel; only a reduction is smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          std::abs(scale - 1.0) > 0.01 && zoom() < sharpFrom);
    // Only the part exposed is drawn: at 100 % a camera picture is many times the page.
    const QRectF drawn = target.intersected(QRectF(exposed));
    if (drawn.isEmpty())
        return;
    // Image pixels per viewport unit: an image 1000 wide on a target of 500 gives 2, so an exposed
    // strip from 50 to 150 within the target reads image pixels 100 to 300.
    const double across = image.width() / target.width();
    const double down = image.height() / target.height();
    painter.drawImage(drawn, image,
                      QRectF((drawn.left() - target.left()) * across,
                             (drawn.top() - target.top()) * down, drawn.width() * across,
                             drawn.height() * down));
}

void PictureView::wheelEvent(QWheelEvent *event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier))
        return QAbstractScrollArea::wheelEvent(event);
    event->accept();
    // Fine-grained wheels report parts of a notch: a delta of 30 is a quarter, a factor of about
    // 1.057, and four of them make up the full 1.25. A negative delta divides.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0 && m_natural.isValid() && m_source != Source::Failure)
        setZoom(zoom() * std::pow(wheelFactor, notches), event->position());
}

void PictureView::keyPressEvent(QKeyEvent *event) {
    // Ctrl++ needs Shift on most layouts; the keypad's keys count as well.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::ControlModifier) {
        const bool zoomable = m_natural.isValid() && m_source != Source::Failure;
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            if (zoomable)
                zoomIn();
            // The key counts as handled even when there is nothing to zoom, and does not go on to
            // the base class.
            return;
        case Qt::Key_Minus:
            if (zoomable)
                zoomOut();
            return;
        case Qt::Key_0:
            // Allowed without a picture, as the mode outlives a change of source and applies to
            // the next picture.
            return setFitted(true);
        case Qt::Key_1:
            return setFitted(false);
        default:
            break;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace florasta::dbwidgets
