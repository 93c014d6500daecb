#include "dbimage.h"

#include "engine/field.h"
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
    m_image = stored;
    m_error = error;
}

void DBImage::showImage(const QImage &image) {
    m_image = image;
    m_error.clear();
    m_shown = true;
    showPicture(image);
}

void DBImage::pictureNeeded() {
    if (m_shown)
        return;
    m_shown = true;
    // A picture already decoded for copying is shown as it is; otherwise the view decodes the
    // stored value no larger than it shows it.
    if (m_loaded) {
        if (!m_error.isEmpty())
            showFailure(m_error);
        else
            showPicture(m_image);
        return;
    }
    engine::Field *field = m_binding.field();
    if (!field)
        return clearPicture();
    try {
        showStored(field->asBytes());
        if (m_previewProvider)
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
    m_image = QImage();
    m_error.clear();
    m_loaded = false;
    m_shown = false;
    clearPicture();
    // On screen the decode starts now rather than at the next paint, so that it runs while the
    // rest of the step is done and painted.
    if (isVisible())
        pictureNeeded();
}

void DBImage::writeField(engine::Field &field) {
    field.setImage(m_image);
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
        PictureView::keyPressEvent(event);
}

} // namespace florasta::dbwidgets
