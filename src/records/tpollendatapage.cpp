// The Data page of the record window: navigator strip, names, flags, characteristics, comments
// and the plant list, at the places the atlas has always had them.
#include "tpollen.h"
#include "tpollenui.h"

#include "data/characteristics.h"
#include "dbwidgets/dbcheckbox.h"
#include "dbwidgets/dbcombobox.h"
#include "dbwidgets/dbedit.h"
#include "dbwidgets/dbmemo.h"
#include "dbwidgets/dbnavigator.h"

#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace florasta::records {

namespace {

// Pixel measures for the fixed layout of the page body. Labels end at x = 178 and controls start
// at 192, which leaves a gap of 14. Controls end at 192 + 257 = 449, so they stay clear of the
// flags and the plant list, which start at 472.
constexpr int StripHeight = 41;
constexpr int ControlLeft = 192;
constexpr int ControlWidth = 257;
constexpr int LabelRight = 178;
constexpr int RowHeight = 21;

struct Row {
    const char *label;
    int top;
};

// Label name and top of each row of the body: three names, the eight characteristics, comments.
constexpr Row Rows[12] = {
    {"Label1", 12},  {"Label2", 34},   {"Label3", 56},   {"Label4", 80},
    {"Label5", 102}, {"Label6", 124},  {"Label7", 146},  {"Label8", 168},
    {"Label9", 190}, {"Label10", 212}, {"Label12", 234}, {"Label13", 256},
};
// Body rows 0 to 2 are the names, rows 3 to 10 the characteristics and row 11 the comments, so
// characteristic n sits in row 3 + n.
constexpr int FirstCharacteristicRow = 3;
constexpr int NameLabelRows[FirstCharacteristicRow] = {349, 350, 381};
constexpr int CommentsLabelRow = 359;

// The language row of the label of body row `row`.
int labelTag(int row) {
    if (row < FirstCharacteristicRow)
        return NameLabelRows[row];
    const auto all = data::characteristics();
    const size_t characteristic = size_t(row - FirstCharacteristicRow);
    // With eight characteristics, row 3 gives index 0 and row 10 gives index 7. Row 11 gives index
    // 8, which is past the end, and so falls through to the comments label.
    return characteristic < all.size() ? all[characteristic].labelRow : CommentsLabelRow;
}

// Makes a child widget at a fixed place, in the parent's own coordinates. The parent owns the
// result, so callers keep plain pointers and never delete them.
template <typename W> W *place(QWidget *parent, const char *name, QRect geometry) {
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QToolButton *speedButton(QWidget *parent, const char *name, QRect geometry,
                         QStyle::StandardPixmap icon) {
    auto *button = place<QToolButton>(parent, name, geometry);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    // Reached with Tab, but a click leaves the focus in the control being edited.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// Fills the control pointers of `m_ui`, which are null until this has run. bindStepKeys and
// showStepHints use the navigator and the plant list without a null check, so they must come
// later. The rows are joined by index: label, control and buddy of one row share the same position
// in their arrays.
void TPollen::buildDataPage(QWidget *page) {
    Ui &ui = *m_ui;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The strip keeps its height of 41; the panel below is added with stretch 1 and takes all the
    // remaining height.
    auto *strip = new QWidget(page);
    strip->setFixedHeight(StripHeight);
    layout->addWidget(strip);
    ui.DBNavigator = place<dbwidgets::DBNavigator>(strip, "DBNavigator", {16, 8, 230, 25});
    ui.DBNavigator->setProperty("tag", 157);
    ui.SpeedButton10 =
        speedButton(strip, "SpeedButton10", {472, 8, 25, 25}, QStyle::SP_DialogCloseButton);
    ui.SpeedButton10->setToolTip(QStringLiteral("Exit"));
    ui.SpeedButton10->setAccessibleName(QStringLiteral("Exit"));

    auto *panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(panel, 1);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setFrameShape(QFrame::NoFrame);
    panelLayout->addWidget(scroll);
    // Made without a parent because the scroll area takes ownership in setWidget.
    auto *body = new QWidget;
    // The minimum has to hold the lowest and rightmost controls: the memo ends at y = 256 + 73 =
    // 329 and the plant list at x = 472 + 121 = 593. As the body is resizable, it grows with the
    // window, and scroll bars appear once the view is smaller than this.
    body->setMinimumSize(600, 340);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);

    for (int i = 0; i < 12; ++i) {
        QLabel *label =
            place<QLabel>(body, Rows[i].label, {8, Rows[i].top + 3, LabelRight - 8, 15});
        // The label is 15 high and starts 3 below the row's top, which centres it on a control of
        // height 21 (3 + 15 + 3).
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setProperty("tag", labelTag(i));
        ui.labels[i] = label;
    }
    const auto rowRect = [](int row, int height = RowHeight) {
        return QRect(ControlLeft, Rows[row].top, ControlWidth, height);
    };
    ui.Editfin_name = place<dbwidgets::DBEdit>(body, "Editfin_name", rowRect(0));
    ui.Editbot_name = place<dbwidgets::DBEdit>(body, "Editbot_name", rowRect(1));
    ui.EditEng_name = place<dbwidgets::DBEdit>(body, "EditEng_name", rowRect(2));
    ui.Editfin_name->setTypingLimit(20);
    ui.Editbot_name->setTypingLimit(30);
    ui.Editfin_name->setProperty("tag", 399);
    ui.Editbot_name->setProperty("tag", 398);
    // `box` counts from 0 for the array while the object names count from 1. The table must hold
    // exactly eight characteristics: `ui.boxes` has eight places, and the buddy and tab lists
    // below use all of them.
    int box = 0;
    for (const data::Characteristic &characteristic : data::characteristics()) {
        const QByteArray name = "DBComboBox" + QByteArray::number(box + 1);
        ui.boxes[box] = place<dbwidgets::DBComboBox>(body, name.constData(),
                                                     rowRect(FirstCharacteristicRow + box));
        // The pairing lets sizeItems find a box by its column rather than by its position. It
        // keeps a pointer to the table's entry, so that entry must outlive the window.
        ui.criteria.append({&characteristic, ui.boxes[box]});
        ++box;
    }
    ui.DBMemo1 = place<dbwidgets::DBMemo>(body, "DBMemo1", rowRect(11, 73));
    ui.DBMemo1->setProperty("tag", 401);
    // Must stay in the order of `Rows`, since label i gets control i as its buddy. The buddy is
    // what receives the focus when a label's access key is pressed.
    QWidget *const buddies[12] = {ui.Editfin_name, ui.Editbot_name, ui.EditEng_name, ui.boxes[0],
                                  ui.boxes[1],     ui.boxes[2],     ui.boxes[3],     ui.boxes[4],
                                  ui.boxes[5],     ui.boxes[6],     ui.boxes[7],     ui.DBMemo1};
    for (int i = 0; i < 12; ++i)
        ui.labels[i]->setBuddy(buddies[i]);

    auto *pollen = place<QLabel>(body, "Label14", {476, 0, 12, 13});
    pollen->setText(QStringLiteral("P"));
    auto *nectar = place<QLabel>(body, "Label15", {500, 0, 12, 13});
    nectar->setText(QStringLiteral("N"));
    ui.DBCheckBox1 = place<dbwidgets::DBCheckBox>(body, "DBCheckBox1", {472, 14, 17, 17});
    ui.DBCheckBox2 = place<dbwidgets::DBCheckBox>(body, "DBCheckBox2", {496, 14, 17, 17});
    // The letters stand in separate labels above the boxes, so the boxes need names of their own
    // for screen readers.
    ui.DBCheckBox1->setAccessibleName(QStringLiteral("P"));
    ui.DBCheckBox1->setAccessibleDescription(QStringLiteral("Pollen source"));
    ui.DBCheckBox2->setAccessibleName(QStringLiteral("N"));
    ui.DBCheckBox2->setAccessibleDescription(QStringLiteral("Nectar source"));

    // Both arrows occupy the same rectangle, so whoever shows one has to hide the other. They
    // start hidden, as the plant list does.
    ui.SpeedButton18 = speedButton(body, "SpeedButton18", {520, 8, 25, 25}, QStyle::SP_ArrowRight);
    ui.SpeedButton19 = speedButton(body, "SpeedButton19", {520, 8, 25, 25}, QStyle::SP_ArrowLeft);
    ui.SpeedButton18->setProperty("tag", 403);
    ui.SpeedButton19->setProperty("tag", 404);
    ui.SpeedButton18->hide();
    ui.SpeedButton19->hide();
    ui.ListBox10 = place<QListView>(body, "ListBox10", {472, 40, 121, 273});
    // Rows of one height let a list of every plant of the atlas lay out without reading a name.
    ui.ListBox10->setUniformItemSizes(true);
    ui.ListBox10->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.ListBox10->setProperty("tag", 402);
    ui.ListBox10->hide();
    // Only the navigator's hints were ever collected here; kept for the name.
    ui.ListBox9 = place<QListWidget>(body, "ListBox9", {0, 0, 0, 0});
    ui.ListBox9->hide();

    // The Tab order differs from the order on screen: it begins with Editbot_name, and
    // EditEng_name comes last although it is the third row. Hidden controls keep their place in
    // the chain and are passed over until they are shown.
    QWidget *const order[] = {ui.Editbot_name, ui.Editfin_name, ui.DBMemo1,     ui.ListBox10,
                              ui.DBCheckBox1,  ui.DBCheckBox2,  ui.boxes[0],    ui.boxes[1],
                              ui.boxes[2],     ui.boxes[3],     ui.boxes[4],    ui.boxes[5],
                              ui.boxes[6],     ui.boxes[7],     ui.EditEng_name};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The record's controls come first, so Space in a freshly opened window never steps to the
    // next plant; the navigator and the strip's buttons follow them.
    QWidget *previous = ui.EditEng_name;
    // Continues the chain from the last record control, taking the navigator's buttons in the
    // order of their enum values.
    for (int i = 0; i < dbwidgets::DBNavigator::ButtonCount; ++i) {
        QWidget *button = ui.DBNavigator->button(dbwidgets::DBNavigator::Button(i));
        setTabOrder(previous, button);
        previous = button;
    }
    for (QWidget *button : {ui.SpeedButton10, ui.SpeedButton18, ui.SpeedButton19}) {
        setTabOrder(previous, button);
        previous = button;
    }
    // The window need not be visible yet: Qt remembers the widget and gives it the focus once the
    // window becomes active.
    ui.Editbot_name->setFocus();
}

} // namespace florasta::records
