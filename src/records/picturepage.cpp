/*
 * Shows one of a record's pictures with its name line and a strip of buttons for fitting,
 * clipboard, loading, saving and, on two of the pages, measuring. The page's kind picks the field
 * and the button numbers from a table. The image control holds the picture, its table and the
 * stretch mode, and the page passes commands on to it. Files come in by dialog or by drop and meet
 * in loadFile, which raises PictureError when it cannot finish.
 */
#include "picturepage.h"

#include "lang/addedtexts.h"
#include "picturefiles.h"
#include "pictureicons.h"

#include "dbwidgets/dbimage.h"
#include "dbwidgets/dbtext.h"
#include "engine/table.h"
#include "measuring/measuretool.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

namespace florasta::records {

namespace {

struct PageLayout {
    const char *field;
    const char *title; // spoken name of the image control
    // Numbers that go into the buttons' object names only; their places in the strip are passed to
    // addButton separately.
    int stretchOn, stretchOff, copy, paste, cut, load, save;
};

const PageLayout &layoutOf(PictureKind kind) {
    static const PageLayout pages[] = {
        {"PlantPic", "Plant picture", 20, 21, 1, 2, 3, 17, 31},
        {"FlowerPic", "Flower picture", 22, 23, 4, 5, 6, 16, 30},
        {"PollenPic", "Pollen picture", 24, 25, 7, 8, 9, 15, 29},
        {"Pollendraw", "Pollen drawing", 26, 27, 11, 12, 13, 14, 28},
    };
    // Kinds count from 1 and the rows stand in the same order, so a new kind needs its row at the
    // matching place.
    return pages[int(kind) - 1];
}

constexpr int StripHeight = 41;
constexpr int NameLineHeight = 17;

QString shownPath(const QString &path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

PicturePage::PicturePage(PictureKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind) {
    const PageLayout &page = layoutOf(kind);
    // Without this Qt sends the page no drag or drop events.
    setAcceptDrops(true);

    auto *strip = new QWidget(this);
    strip->setFixedHeight(StripHeight);
    using lang::Added;
    // This button and the next share the place at x = 288; showStretchButtons keeps just one of
    // them visible.
    m_stretchOn = addButton(strip, page.stretchOn, 288, int(Added::StretchPictureHint));
    m_stretchOff = addButton(strip, page.stretchOff, 288, int(Added::OwnSizeHint));
    m_copy = addButton(strip, page.copy, 424, int(Added::CopyPictureHint));
    m_paste = addButton(strip, page.paste, 448, int(Added::PastePictureHint));
    m_cut = addButton(strip, page.cut, 472, int(Added::CutPictureHint));
    m_load = addButton(strip, page.load, 512, int(Added::LoadPictureHint));
    m_save = addButton(strip, page.save, 536, int(Added::SavePictureHint));
    m_stretchOn->setIcon(QIcon::fromTheme(QStringLiteral("zoom-fit-best")));
    // The button shows its icon alone when it has one, so this text appears only where the icon
    // theme lacks the icon. The same goes for the texts below.
    m_stretchOn->setText(QStringLiteral("\u2922"));
    m_stretchOff->setIcon(QIcon::fromTheme(QStringLiteral("zoom-original")));
    m_stretchOff->setText(QStringLiteral("1:1"));
    // Falls back to the drawn icon where the theme has none, so it needs no text.
    m_copy->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy"), pictureCopyIcon()));
    m_paste->setIcon(QIcon::fromTheme(QStringLiteral("edit-paste")));
    m_paste->setText(QStringLiteral("\u21B5"));
    m_cut->setIcon(QIcon::fromTheme(QStringLiteral("edit-cut")));
    m_cut->setText(QStringLiteral("\u2702"));
    m_load->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    m_load->setText(QStringLiteral("\u2191"));
    m_save->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    m_save->setText(QStringLiteral("\u2193"));

    m_nameLine = new dbwidgets::DBText(this);
    m_nameLine->setObjectName(QStringLiteral("DBText%1").arg(int(kind)));
    m_nameLine->setAlignment(Qt::AlignCenter);
    m_nameLine->setFixedHeight(NameLineHeight);
    m_nameLine->setAccessibleName(QStringLiteral("Plant name"));
    m_nameLine->setFieldName(QStringLiteral("plant"));

    m_image = new dbwidgets::DBImage(this);
    m_image->setObjectName(QStringLiteral("DBImage%1").arg(int(kind)));
    m_image->setAccessibleName(QLatin1String(page.title));
    m_image->setFieldName(QLatin1String(page.field));
    // Ctrl+0 fits and the zoom keys leave the fit: the buttons follow the image's own mode.
    connect(m_image, &dbwidgets::PictureView::fittedChanged, this,
            &PicturePage::showStretchButtons);

    auto *pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(0, 0, 0, 0);
    pictureRow->setSpacing(0);
    pictureRow->addWidget(m_image, 1);
    // The other two pages get neither the button nor the tool, which is why later code tests
    // m_measure before using it.
    if (kind == PictureKind::Pollen || kind == PictureKind::Drawing) {
        // The hint of -1 makes the loop in Assign_lang pass this button over.
        m_measureButton = addButton(strip, kind == PictureKind::Pollen ? 40 : 41, 576, -1);
        m_measureButton->setObjectName(QStringLiteral("MeasureButton%1").arg(int(kind)));
        m_measureButton->setCheckable(true);
        m_measureButton->setIcon(QIcon::fromTheme(QStringLiteral("measure")));
        m_measureButton->setText(QStringLiteral("\u2194"));
        m_measure = new measuring::MeasureTool(m_image, this);
        pictureRow->addWidget(m_measure);
        connect(m_measureButton, &QToolButton::toggled, m_measure,
                &measuring::MeasureTool::setActive);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(m_nameLine);
    layout->addLayout(pictureRow, 1);
    // Needs the image and both stretch buttons to exist. It also hides one of the two, which would
    // otherwise lie on top of each other.
    setStretched(false);
    Assign_lang();
}

void PicturePage::Assign_lang() {
    // The texts are looked up anew on each call, so calling this again after a change of language
    // renames the buttons.
    for (QToolButton *button : findChildren<QToolButton *>()) {
        const QVariant hint = button->property("hint");
        // The measure button is left out here because its spoken name and its tooltip are two
        // different texts, set below.
        if (hint.toInt() < 0)
            continue;
        button->setAccessibleName(lang::text(lang::Added(hint.toInt())));
        button->setToolTip(button->accessibleName());
    }
    if (!m_measure)
        return;
    m_measureButton->setAccessibleName(lang::text(lang::Added::MeasureButton));
    m_measureButton->setToolTip(lang::text(lang::Added::MeasureHint));
    m_measure->Assign_lang();
}

PicturePage::~PicturePage() = default;

QToolButton *PicturePage::addButton(QWidget *strip, int number, int x, int hint) {
    auto *button = new QToolButton(strip);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(number));
    // The strip has no layout, so the place is fixed: 8 above, 25 for the button and 8 below fill
    // the strip's height of 41.
    button->setGeometry(x, 8, 25, 25);
    button->setProperty("hint", hint);
    // Reachable with the Tab key, but a click does not take the focus away from the picture.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void PicturePage::setTable(engine::Table *table) {
    // The name line, the image and the measuring tool must all look at the same table, so it is
    // handed to them together.
    m_nameLine->setTable(table);
    m_image->setTable(table);
    if (m_measure)
        m_measure->setTable(table, fieldName());
    // The kept thumbnail shows at once while the photo itself decodes.
    m_image->setPreviewProvider([table](const engine::Field &field) {
        // The provider keeps the table's pointer for later calls, so setTable must be called again
        // before that table is destroyed. No table or no kept thumbnail gives a null image,
        // meaning no preview.
        const QByteArray jpeg = table ? table->keptThumbnail(field.name()) : QByteArray();
        return jpeg.isEmpty() ? QImage() : QImage::fromData(jpeg, "JPEG");
    });
}

QString PicturePage::fieldName() const {
    return QLatin1String(layoutOf(m_kind).field);
}

void PicturePage::editFirst() {
    // The record is put into edit state whatever the clipboard or the image holds, except on the
    // drawing page, whose buttons act like the image's own keys.
    engine::Table *table = m_image->table();
    // With no table or a closed one nothing happens here, and the image's own command still runs.
    if (m_kind != PictureKind::Drawing && table && table->isActive())
        table->edit();
}

void PicturePage::copy() {
    m_image->copyToClipboard();
}

void PicturePage::paste() {
    // Comes before the paste: if the record cannot be put into edit state and edit raises an
    // error, the picture is left alone.
    editFirst();
    m_image->pasteFromClipboard();
}

void PicturePage::cut() {
    editFirst();
    m_image->cutToClipboard();
}

void PicturePage::load() {
    const QString path = platform::dialogs().openFile(this, openPictureRequest(m_picturePath));
    // An empty path means the dialog was cancelled, which is not an error.
    if (!path.isEmpty())
        loadFile(path);
}

void PicturePage::loadFile(const QString &path) {
    // Everything that can fail without touching the record comes first: a file that cannot be
    // loaded leaves the record and the picture shown as they were.
    const PictureValue picture = readPictureValue(path);
    engine::Table *table = m_image->table();
    // Checked even though the file has been read, since a picture can be dropped on the page while
    // no table is open.
    if (!table || !table->isActive())
        throw PictureError(lang::text(lang::Added::PictureTableClosed).arg(shownPath(path)));
    bool taken = false;
    // The image can refuse the picture in two ways, by raising an error or by returning false.
    // Both become a PictureError with the file's path, and only the first has a reason to add.
    try {
        taken = m_image->setValue(picture.stored, picture.thumbnail);
    } catch (const Error &error) {
        throw PictureError(lang::text(lang::Added::PictureNotEditableBecause)
                               .arg(shownPath(path), error.message()));
    }
    if (!taken)
        throw PictureError(lang::text(lang::Added::PictureNotEditable).arg(shownPath(path)));
}

void PicturePage::save() {
    const QString path = platform::dialogs().saveFile(this, savePictureRequest());
    if (!path.isEmpty())
        saveFile(path);
}

QString PicturePage::saveFile(const QString &path) {
    // The stored bytes are taken and not the picture on screen, so a file in the same format can
    // be written without encoding it again.
    const QByteArray stored = m_image->value();
    if (stored.isEmpty()) {
        // An empty value has two causes: the record's picture could not be read, or there is none.
        // The load error tells them apart, so a damaged picture is not reported as a missing one.
        const QString why = m_image->loadError();
        if (!why.isEmpty())
            throw PictureError(
                lang::text(lang::Added::PictureRecordUnreadable).arg(shownPath(path), why));
        throw PictureError(lang::text(lang::Added::PictureNothingToSave).arg(shownPath(path)));
    }
    QString target = path;
    // The extension is added before writePictureValue compares it with the stored format. A stored
    // bitmap saved as "tulip" thus goes to "tulip.bmp" with its bytes unchanged.
    if (QFileInfo(path).suffix().isEmpty())
        target += QStringLiteral(".bmp");
    return writePictureValue(stored, target);
}

void PicturePage::setStretched(bool on) {
    m_image->setStretch(on);
    // Called directly so that the buttons are right even if the image was already in this mode and
    // sends no signal.
    showStretchButtons(on);
}

void PicturePage::showStretchButtons(bool stretched) {
    // The button on show is the one that leads to the other mode: a stretched picture offers its
    // own size.
    m_stretchOn->setVisible(!stretched);
    m_stretchOff->setVisible(stretched);
}

bool PicturePage::isStretched() const {
    // The image is asked each time, because its keys can change the mode without passing through
    // setStretched.
    return m_image->stretch();
}

void PicturePage::dragEnterEvent(QDragEnterEvent *event) {
    const QMimeData *data = event->mimeData();
    // Exactly one local file is taken. For several files or a web address the event is not
    // accepted, so Qt delivers no drop.
    if (data->hasUrls() && data->urls().size() == 1 && data->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void PicturePage::dropEvent(QDropEvent *event) {
    const QString path = event->mimeData()->urls().value(0).toLocalFile();
    event->acceptProposedAction();
    // loadFile reports trouble by raising, and an exception must not leave a Qt event handler, so
    // the call runs inside guarded.
    platform::guarded(this, [&] { loadFile(path); });
}

} // namespace florasta::records
