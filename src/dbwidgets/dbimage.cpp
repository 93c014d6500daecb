#include "dbimage.h"

#include "engine/field.h"
#include "engine/graphiccodec.h"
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

void DBImage::ensureValue() {
    if (m_loaded)
        return;
    m_loaded = true;
    m_decoded = false;
    m_value.clear();
    m_thumbnail.clear();
    QString error;
    if (engine::Field *field = m_binding.field()) {
        try {
            m_value = field->asBytes();
        } catch (const Error &failure) {
            error = failure.message();
        }
    }
    if (!error.isEmpty()) {
        showImage(QImage());
        m_error = error;
        m_decoded = true;
    }
}

void DBImage::ensureLoaded() {
    ensureValue();
    if (m_decoded)
        return;
    m_decoded = true;
    QImage shown;
    QString error;
    try {
        shown = engine::decodeGraphic(m_value);
    } catch (const Error &failure) {
        error = failure.message();
    }
    showImage(shown);
    m_error = error;
}

void DBImage::showImage(const QImage &image) {
    m_image = image;
    m_drawn = QPixmap();
    m_error.clear();
    update();
}

void DBImage::showValue(const QByteArray &stored, const QByteArray &thumbnail) {
    m_value = stored;
    m_thumbnail = thumbnail;
    m_loaded = true;
    // Decoded when it is shown or asked for, not here: a loaded photo is posted without ever
    // being decoded whole when nobody looks at it.
    m_decoded = false;
    m_image = QImage();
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

QByteArray DBImage::value() {
    ensureValue();
    return m_value;
}

bool DBImage::setValue(const QByteArray &stored, const QByteArray &thumbnail) {
    ensureValue();
    const Change before{m_value, m_thumbnail};
    if (!m_binding.startEdit())
        return false;
    showValue(stored, thumbnail);
    if (!m_binding.userChanged())
        return false;
    m_undo.append(before);
    return true;
}

bool DBImage::setPicture(const QImage &image) {
    return setValue(engine::encodeGraphic(image));
}

bool DBImage::undo() {
    if (m_undo.isEmpty())
        return false;
    const Change before = m_undo.takeLast();
    if (m_undo.isEmpty()) {
        // Back to the field's own picture: nothing is left to write, so the post leaves it be.
        reset();
        return true;
    }
    showValue(before.stored, before.thumbnail);
    return true;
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
    return setValue(QByteArray());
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
    // A record shown afresh (moved to, posted, reset) has no change left to take back.
    m_undo.clear();
    m_value.clear();
    m_thumbnail.clear();
    showImage(QImage());
    m_loaded = false;
    m_decoded = false;
}

void DBImage::writeField(engine::Field &field) {
    if (m_thumbnail.isEmpty())
        field.setAsBytes(m_value);
    else
        field.setPicture(m_value, m_thumbnail);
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
        else if (ctrl && key == Qt::Key_Z)
            undo();
        else if (key == Qt::Key_Escape && mods == Qt::NoModifier)
            reset();
        else
            handled = false;
    });
    if (!handled)
        QFrame::keyPressEvent(event);
}

} // namespace florasta::dbwidgets
