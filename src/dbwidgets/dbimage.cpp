#include "dbimage.h"

#include "engine/field.h"
#include "platform/ui/handlerguard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace florasta::dbwidgets {

DBImage::DBImage(QWidget *parent)
    : QFrame(parent)
    , m_binding(this, *this) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void DBImage::setStretch(bool on) {
    if (on == m_stretch)
        return;
    m_stretch = on;
    m_drawn = QPixmap();
    update();
}

void DBImage::ensureLoaded() {
    if (m_loaded)
        return;
    m_loaded = true;
    QImage stored;
    QString error;
    if (engine::Field *field = m_binding.field()) {
        try {
            stored = field->image();
        } catch (const Error &failure) {
            error = failure.message();
        }
    }
    showImage(stored);
    m_error = error;
}

void DBImage::showImage(const QImage &image) {
    m_image = image;
    m_drawn = QPixmap();
    m_error.clear();
    update();
}

const QPixmap &DBImage::drawn(const QSize &area) {
    const QSize wanted = m_stretch ? area : m_image.size();
    if (m_drawn.isNull() || m_drawn.size() != wanted) {
        m_drawn = QPixmap::fromImage(
            m_stretch ? m_image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      : m_image);
    }
    return m_drawn;
}

QImage DBImage::picture() {
    ensureLoaded();
    return m_image;
}

QString DBImage::loadError() {
    ensureLoaded();
    return m_error;
}

bool DBImage::setPicture(const QImage &image) {
    if (!m_binding.startEdit())
        return false;
    showImage(image);
    m_loaded = true;
    return m_binding.userChanged();
}

bool DBImage::copyToClipboard() {
    const QImage shown = picture();
    if (shown.isNull())
        return false;
    QGuiApplication::clipboard()->setImage(shown);
    return true;
}

bool DBImage::cutToClipboard() {
    const QImage shown = picture();
    if (shown.isNull() || !m_binding.startEdit())
        return false;
    QGuiApplication::clipboard()->setImage(shown);
    return setPicture(QImage());
}

bool DBImage::pasteFromClipboard() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage() || !m_binding.startEdit())
        return false;
    const QImage pasted = qvariant_cast<QImage>(data->imageData());
    return !pasted.isNull() && setPicture(pasted);
}

void DBImage::showField(engine::Field *) {
    // Our own write has just stored the picture we show; reading it back would only cost time.
    if (m_binding.isWriting())
        return;
    showImage(QImage());
    m_loaded = false;
}

void DBImage::writeField(engine::Field &field) {
    field.setImage(m_image);
}

void DBImage::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    ensureLoaded();
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    if (!m_error.isEmpty()) {
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_error);
    } else if (!m_image.isNull()) {
        const QPixmap &pixmap = drawn(area.size());
        QRect target(QPoint(), pixmap.size());
        target.moveCenter(area.center());
        painter.drawPixmap(target.topLeft(), pixmap);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = area.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void DBImage::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    bool handled = true;
    platform::guarded(this, [&] {
        if ((ctrl && key == Qt::Key_C) || (ctrl && key == Qt::Key_Insert))
            copyToClipboard();
        else if ((ctrl && key == Qt::Key_V) || (shift && key == Qt::Key_Insert))
            pasteFromClipboard();
        else if ((ctrl && key == Qt::Key_X) || (shift && key == Qt::Key_Delete))
            cutToClipboard();
        else if (key == Qt::Key_Escape && mods == Qt::NoModifier)
            reset();
        else
            handled = false;
    });
    if (!handled)
        QFrame::keyPressEvent(event);
}

} // namespace florasta::dbwidgets
