#include "dbimage.h"

#include "engine/field.h"
#include "engine/graphiccodec.h"
#include "platform/ui/handlerguard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

#include <exception>

namespace florasta::dbwidgets {

DBImage::DBImage(QWidget *parent)
    : PictureView(parent)
    , m_binding(this, *this) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void DBImage::ensureValue() {
    if (m_loaded)
        return;
    m_loaded = true;
    m_decoded = false;
    m_value.clear();
    m_thumbnail.clear();
    if (engine::Field *field = m_binding.field()) {
        try {
            m_value = field->asBytes();
        } catch (const Error &failure) {
            m_image = QImage();
            m_error = failure.message();
            m_decoded = true;
        }
    }
}

void DBImage::ensureLoaded() {
    ensureValue();
    if (m_decoded)
        return;
    m_decoded = true;
    m_image = QImage();
    m_error.clear();
    try {
        m_image = engine::decodeGraphic(m_value);
    } catch (const Error &failure) {
        m_error = failure.message();
    }
}

void DBImage::showValue(const QByteArray &stored, const QByteArray &thumbnail) {
    m_value = stored;
    m_thumbnail = thumbnail;
    m_loaded = true;
    // Decoded when it is shown or asked for, not here: a loaded photo is posted without ever
    // being decoded whole when nobody looks at it.
    m_decoded = false;
    m_image = QImage();
    m_error.clear();
    m_shown = false;
    clearPicture();
    if (isVisible())
        pictureNeeded();
}

void DBImage::pictureNeeded() {
    if (m_shown)
        return;
    m_shown = true;
    ensureValue();
    // A picture already decoded for copying is shown as it is; otherwise the view decodes the
    // stored value no larger than it shows it.
    if (m_decoded) {
        if (!m_error.isEmpty())
            showFailure(m_error);
        else if (m_image.isNull())
            clearPicture();
        else
            showPicture(m_image);
        return;
    }
    if (m_value.isEmpty())
        return clearPicture();
    try {
        showStored(m_value);
        // A stand-in while the picture decodes: the thumbnail made with the user's change, or
        // the one kept for the field's own picture.
        if (!m_thumbnail.isEmpty())
            setPreview(QImage::fromData(m_thumbnail, "JPEG"));
        else if (m_previewProvider && m_undo.isEmpty())
            if (const engine::Field *field = m_binding.field())
                setPreview(m_previewProvider(*field));
    } catch (const Error &failure) {
        showFailure(failure.message());
    } catch (const std::exception &failure) {
        showFailure(QString::fromLocal8Bit(failure.what()));
    }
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
    m_image = QImage();
    m_error.clear();
    m_loaded = false;
    m_decoded = false;
    m_shown = false;
    clearPicture();
    // On screen the decode starts now rather than at the next paint, so that it runs while the
    // rest of the step is done and painted.
    if (isVisible())
        pictureNeeded();
}

void DBImage::writeField(engine::Field &field) {
    if (m_thumbnail.isEmpty())
        field.setAsBytes(m_value);
    else
        field.setPicture(m_value, m_thumbnail);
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
        PictureView::keyPressEvent(event);
}

} // namespace florasta::dbwidgets
