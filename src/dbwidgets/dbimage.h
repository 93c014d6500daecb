#pragma once

#include "fieldbinding.h"
#include "pictureview.h"

#include <QImage>

#include <functional>

namespace florasta::dbwidgets {

// Shows the picture of a graphic field in a PictureView: at 100 %, or fitted into the control
// when `stretch` is on, and zoomed with the view's keys. The picture is read from the table only
// while the control is on screen or when it is asked for, so a control on a hidden page costs
// nothing while the user moves through the records; what is shown is decoded off the GUI thread.
//
// The control holds the field's stored value as it is (a bitmap, JPEG, PNG or WebP file behind
// the engine's header) and decodes it only to show it. A picture the user puts in (setValue,
// setPicture, paste, cut) puts the record into edit state and reaches the field when the table
// posts or leaves the record; until then each change can be taken back one at a time (undo,
// Ctrl+Z), and reset() (or Esc) brings back the field's picture. Keys while focused: Ctrl+C and
// Ctrl+Insert copy, Ctrl+V and Shift+Insert paste, Ctrl+X and Shift+Delete cut, Ctrl+Z undo,
// Esc resets; the view's keys zoom.
class DBImage : public PictureView, private BoundControl {
    Q_OBJECT
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
public:
    explicit DBImage(QWidget *parent = nullptr);

    FieldBinding &binding() { return m_binding; }
    void setTable(engine::Table *table) { m_binding.setTable(table); }
    engine::Table *table() const { return m_binding.table(); }
    void setFieldName(const QString &name) { m_binding.setFieldName(name); }
    const QString &fieldName() const { return m_binding.fieldName(); }

    bool stretch() const { return isFitted(); }
    void setStretch(bool on) { setFitted(on); }

    // Gives a quick stand-in for the field's picture (its thumbnail), shown while the picture
    // itself is decoded; a null image when there is none.
    using PreviewProvider = std::function<QImage(const engine::Field &field)>;
    void setPreviewProvider(PreviewProvider provider) { m_previewProvider = std::move(provider); }

    // The picture shown, null when there is none; reads the field when not yet read.
    QImage picture();
    bool hasPicture() { return !picture().isNull(); }
    // Why the field's value cannot be shown ("Bitmap image is not valid"); empty otherwise.
    QString loadError();
    // Whether the field's value has been read for the current record (or replaced by the user).
    bool isLoaded() const { return m_loaded; }
    // The stored value shown (the field's, or the user's change not yet posted).
    QByteArray value();

    // Puts the record into edit state and shows the stored value `stored` in place of the
    // field's picture (empty empties it); `thumbnail`, when given, is the one made from it and
    // goes to the field with it. False, with nothing changed, when the record cannot be edited.
    // Raises EngineError when the engine refuses the edit.
    bool setValue(const QByteArray &stored, const QByteArray &thumbnail = QByteArray());
    // setValue with `image` stored as PNG (a null image empties the picture).
    bool setPicture(const QImage &image);
    // Takes back the last picture change not yet posted; false when there is none.
    bool undo();
    bool canUndo() const { return !m_undo.isEmpty(); }
    // Places the picture on the clipboard; false when there is none.
    bool copyToClipboard();
    // With a picture and an editable record: copies it to the clipboard and empties the image.
    bool cutToClipboard();
    // With a bitmap on the clipboard and an editable record: shows the clipboard's picture.
    bool pasteFromClipboard();
    // Forgets a picture change not yet written to the field and shows the field's picture.
    void reset() { m_binding.reset(); }

protected:
    void pictureNeeded() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showField(engine::Field *field) override;
    void writeField(engine::Field &field) override;
    void ensureValue();
    void ensureLoaded();
    void showValue(const QByteArray &stored, const QByteArray &thumbnail);

    struct Change {
        QByteArray stored;
        QByteArray thumbnail;
    };

    FieldBinding m_binding;
    PreviewProvider m_previewProvider;
    QByteArray m_value;     // the stored value shown
    QByteArray m_thumbnail; // made from m_value by whoever set it; empty: the post makes it
    QList<Change> m_undo;   // the values before each change since the record was shown
    bool m_decoded = false; // m_image and m_error follow m_value
    QImage m_image;
    QString m_error;
    bool m_loaded = false;
    bool m_shown = false; // the view has the current record's picture (or the user's)
};

} // namespace florasta::dbwidgets
