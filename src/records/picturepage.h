#pragma once

#include <QString>
#include <QWidget>

class QToolButton;

namespace florasta::engine {
class Table;
}
namespace florasta::dbwidgets {
class DBImage;
class DBText;
} // namespace florasta::dbwidgets
namespace florasta::measuring {
class MeasureTool;
}

namespace florasta::records {

// The four picture pages of the record window, by notebook page index.
enum class PictureKind { Plant = 1, Flower = 2, Pollen = 3, Drawing = 4 };

// One picture page: a strip of seven buttons, a centred read-only line with the record's plant
// name, and the image control of the page's picture field.
//
// Names (objectName): the image control "DBImage<n>" (n = page index), bound to PlantPic,
// FlowerPic, PollenPic or Pollendraw; the buttons, per page Plant/Flower/Pollen/Drawing:
//   stretch on  SpeedButton20/22/24/26   stretch off SpeedButton21/23/25/27
//   copy        SpeedButton1/4/7/11      paste       SpeedButton2/5/8/12
//   cut         SpeedButton3/6/9/13      load        SpeedButton17/16/15/14
//   save        SpeedButton31/30/29/28
// The page connects none of its buttons: the record window connects each to its handler
// (SpeedButton1Click, SpeedButton14Click, SpeedButton20Click ...), which calls the action below
// inside platform::guarded. The actions raise florasta::Error with a message naming the file and
// the reason; the one event the page handles itself (a dropped file) reports through the
// application's error report.
//
// Stretch mode starts off; the stretch-on button shows while the picture is not stretched and the
// stretch-off button while it is.
class PicturePage : public QWidget {
    Q_OBJECT
public:
    explicit PicturePage(PictureKind kind, QWidget *parent = nullptr);
    ~PicturePage() override;

    // Binds the image and the name line to `table` (null unbinds).
    void setTable(engine::Table *table);
    // Where the open dialog starts (the Settings' picture directory, trailing "/" or not).
    void setPicturePath(const QString &picturePath) { m_picturePath = picturePath; }

    PictureKind kind() const { return m_kind; }
    // PlantPic, FlowerPic, PollenPic or Pollendraw.
    QString fieldName() const;
    dbwidgets::DBImage *image() const { return m_image; }
    dbwidgets::DBText *nameLine() const { return m_nameLine; }
    QToolButton *stretchOnButton() const { return m_stretchOn; }
    QToolButton *stretchOffButton() const { return m_stretchOff; }
    QToolButton *copyButton() const { return m_copy; }
    QToolButton *pasteButton() const { return m_paste; }
    QToolButton *cutButton() const { return m_cut; }
    QToolButton *loadButton() const { return m_load; }
    QToolButton *saveButton() const { return m_save; }
    // The Pollen and Drawing pages measure grains on their picture (null on the others): the
    // checkable button shows the measuring panel beside the picture.
    QToolButton *measureButton() const { return m_measureButton; }
    measuring::MeasureTool *measureTool() const { return m_measure; }
    void Assign_lang();

    // The picture on the clipboard; an empty image leaves the clipboard as it is.
    void copy();
    // The clipboard's picture in place of this one (stored as PNG), posted with the record. The
    // Plant, Flower and Pollen pages put the record into edit state first, whatever the clipboard
    // holds (on an empty table that starts a new record); the Drawing page only when there is a
    // picture to paste.
    void paste();
    // The picture onto the clipboard and out of the image, posted with the record; edit state
    // first as for paste.
    void cut();
    // The open dialog, starting in the picture directory; then loadFile with the chosen file.
    void load();
    // Reads the file and puts its picture in place of this one, as a paste does: the record goes
    // into edit state and the picture reaches the field when the record is posted; until then
    // it can be taken back (Ctrl+Z, Esc). A JPEG, PNG or WebP file is stored as its own bytes,
    // any other picture as PNG. When the file cannot be read, holds no picture (metafiles
    // included), is damaged or larger than a picture may be, the record and the picture shown
    // stay as they were. Raises florasta::Error naming the file and the reason.
    void loadFile(const QString &path);
    // The save dialog; then saveFile with the chosen name.
    void save();
    // Writes the picture shown to `path` in the format its extension names (".bmp" added when it
    // has none), the stored bytes unchanged when that is the picture's own format, and returns
    // the path written. Raises florasta::Error when there is no picture,
    // the extension names no format that can be written (.emf, .wmf), or the file cannot be
    // written.
    QString saveFile(const QString &path);
    // Stretch on fits the picture into the page, its proportions kept; off shows it at 100 %.
    // The stretch buttons follow, also when the image's keys fit it or zoom it.
    void setStretched(bool on);
    bool isStretched() const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // `hint`: the Language row of its tooltip and spoken name; -1 for one set elsewhere.
    QToolButton *addButton(QWidget *strip, int number, int x, int hint);
    void editFirst();
    void showStretchButtons(bool stretched);

    PictureKind m_kind;
    QString m_picturePath;
    dbwidgets::DBImage *m_image;
    dbwidgets::DBText *m_nameLine;
    QToolButton *m_stretchOn;
    QToolButton *m_stretchOff;
    QToolButton *m_copy;
    QToolButton *m_paste;
    QToolButton *m_cut;
    QToolButton *m_load;
    QToolButton *m_save;
    QToolButton *m_measureButton = nullptr;
    measuring::MeasureTool *m_measure = nullptr;
};

} // namespace florasta::records
