// The window's controls at their design places.
#include "tpquery.h"

#include "querywidgets.h"
#include "resultlist.h"
#include "searchedit.h"
#include "searchfieldpanel.h"
#include "searchfields.h"
#include "statementeditor.h"

#include "platform/ui/accesskeys.h"
#include "records/printhooks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace florasta::query {

namespace {

// The eleven fields of the design, then the English name one step below them.
constexpr int FieldTops[] = {93, 116, 138, 160, 182, 204, 226, 248, 270, 292, 314, 336};
// The criteria combos of fields 3 to 10, by the names they have always had.
constexpr const char *ComboNames[] = {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4",
                                      "ComboBox5", "ComBoBox6", "ComboBox7", "ComboBox8"};
// A combo's name is found at field.number - FirstComboField, so field 3 gets index 0, "ComboBox1",
// and field 10 gets index 7, "ComboBox8". A characteristic field numbered outside 3 to 10 would
// read outside the array.
constexpr int FirstComboField = 3;

// The box gets no caption. Its text stands in a separate label, from which applyTexts() also takes
// the box's accessible name.
QCheckBox *makeBox(QWidget *parent, const char *name, QPoint at) {
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setGeometry(QRect(at, QSize(17, 17)));
    return box;
}

// A label whose right edge stays at `right` as its text changes.
QLabel *makeRightLabel(QWidget *parent, const char *name, int right, int top) {
    // The label is empty and starts at x 0; only its top is final. placeRight() reads the
    // "rightEdge" property once the text is known: with an edge of 202 and a width of 60 the label
    // moves to x 142.
    auto *label = makeLabel(parent, name, QString(), QPoint(0, top));
    label->setProperty("rightEdge", right);
    return label;
}

// Shows and hides a widget with the one it watches.
class ShownWith : public QObject {
public:
    // Give the watched widget as `parent`, so the filter lives just as long as the widget it is
    // installed on. The follower is only pointed to, not owned.
    ShownWith(QWidget *follower, QObject *parent)
        : QObject(parent)
        , m_follower(follower) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        // Qt sends these events also when a parent of the watched widget is shown or hidden, not
        // only on a direct call. The follower is then hidden explicitly and comes back with the
        // watched widget's next Show.
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            m_follower->setVisible(event->type() == QEvent::Show);
        // The event is passed on because the filter only looks at it. Returning true here would
        // keep the show or hide event from the watched widget itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_follower;
};

} // namespace

// Must run before buildWorkArea(), which hands SpeedButton11 to the StatementEditor, and before
// buildMenu(), which puts Panel1 into the layout.
void TPQuery::buildPanel() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(57);

    using S = QStyle;
    Bevel1 = makeBevel(Panel1, "Bevel1", QRect(128, 8, 113, 41), false);
    Bevel1->setToolTip(QStringLiteral("Edit the resulting SQL"));
    SpeedButton8 = makeSpeedButton(Panel1, "SpeedButton8", S::SP_FileDialogDetailedView,
                                   QPoint(152, 16), QString());
    SpeedButton7 =
        makeSpeedButton(Panel1, "SpeedButton7", S::SP_DialogApplyButton, QPoint(176, 16), {});
    SpeedButton6 =
        makeSpeedButton(Panel1, "SpeedButton6", S::SP_DialogDiscardButton, QPoint(200, 16), {});
    // Label21 to Label23 start empty at x 0. applyTexts() sets each text first and then works out
    // x from the resulting width; the top of 43 stays.
    Label21 = makeLabel(Panel1, "Label21", QString(), QPoint(0, 43));
    Bevel7 = makeBevel(Panel1, "Bevel7", QRect(256, 8, 97, 41), false);
    SpeedButton9 =
        makeSpeedButton(Panel1, "SpeedButton9", S::SP_DialogSaveButton, QPoint(280, 16), {});
    SpeedButton10 =
        makeSpeedButton(Panel1, "SpeedButton10", S::SP_DialogOpenButton, QPoint(304, 16), {});
    Label22 = makeLabel(Panel1, "Label22", QString(), QPoint(0, 43));
    SpeedButton11 = makeSpeedButton(Panel1, "SpeedButton11", S::SP_MediaPlay, QPoint(400, 16), {});
    // Takes the same place as SpeedButton11. setRunning() shows one of the two and hides the
    // other, so the button to start a search turns into the one that stops it.
    StopButton = makeSpeedButton(Panel1, "StopButton", S::SP_MediaStop, QPoint(400, 16),
                                 QStringLiteral("Stop the search (Esc)"));
    StopButton->hide();
    Label23 = makeLabel(Panel1, "Label23", QString(), QPoint(0, 43));
    SpeedButton5 = makeSpeedButton(Panel1, "SpeedButton5", S::SP_DialogCloseButton, QPoint(480, 16),
                                   QStringLiteral("EXIT"));
    Label25 = makeLabel(Panel1, "Label25", QString(), QPoint(484, 43));
    // The width fixed here also counts in applyTexts(), which centres Label23 under SpeedButton11
    // by that button's x and width.
    for (QToolButton *button : {SpeedButton8, SpeedButton7, SpeedButton6, SpeedButton9,
                                SpeedButton10, SpeedButton11, StopButton, SpeedButton5})
        button->setFixedSize(25, 25);
    Panel1->setMinimumHeight(57);
}

// Places everything at fixed pixel positions in one area that scrolls when the window is smaller.
// The order of creation matters: Qt stacks a later sibling above an earlier one, and several
// controls here share the same space. The helper objects come last because they are given the
// finished widgets.
void TPQuery::buildWorkArea() {
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("ScrollBoxArea"));
    // Bevel3 reaches lowest, to 80 + 287 = 367, and so fits in the height of 376. The area does
    // not grow with its contents, so a control placed beyond this size would be cut off.
    area->setFixedSize(557, 376); // room below the search area for its twelfth field

    Label16 = makeLabel(area, "Label16", QString(), QPoint(104, 8));
    // The right edge of 202 leaves 6 pixels before the check boxes at x 208, however long the
    // translated text is.
    Label13 = makeRightLabel(area, "Label13", 202, 24);
    Label14 = makeRightLabel(area, "Label14", 202, 40);
    Label15 = makeRightLabel(area, "Label15", 202, 56);
    CheckBox2 = makeBox(area, "CheckBox2", QPoint(208, 24));
    CheckBox3 = makeBox(area, "CheckBox3", QPoint(208, 40));
    CheckBox4 = makeBox(area, "CheckBox4", QPoint(208, 56));
    Label12 = makeRightLabel(area, "Label12", 454, 16);
    CheckBox1 = makeBox(area, "CheckBox1", QPoint(464, 16));
    CheckBox1->setChecked(true);
    // The buddy lets an access key in the label's text lead to the box, which has no text to hold
    // one.
    Label13->setBuddy(CheckBox2);
    Label14->setBuddy(CheckBox3);
    Label15->setBuddy(CheckBox4);
    Label12->setBuddy(CheckBox1);
    FieldNames = new QListWidget(area);
    FieldNames->setObjectName(QStringLiteral("FieldNames"));
    FieldNames->setGeometry(464, 40, 41, 33);
    FieldNames->hide();

    // Grown by one field's step from its design height, so the English name is inside it.
    Bevel3 = makeBevel(area, "Bevel3", QRect(8, 80, 249, 265 + 22), false);
    Label18 = makeLabel(area, "Label18", QString(), QPoint(0, 74));
    QFont headingFont = Label18->font();
    // The size is set before applyTexts() centres this heading over Bevel3. Changing the font
    // afterwards would alter the width and leave the heading off centre.
    headingFont.setPixelSize(12);
    Label18->setFont(headingFont);
    Label18->setStyleSheet(QStringLiteral("color: maroon"));

    SearchFieldPanel::Controls fields;
    for (const SearchFieldInfo &field : searchFields()) {
        // Field numbers count from 1 and the arrays from 0: field 3 uses index 2 and so the top
        // 138. FieldTops has twelve entries, so a thirteenth field needs a new top here and a
        // taller area.
        const int i = field.number - 1;
        const QByteArray n = QByteArray::number(field.number);
        // Label12 is the design's name for the predefined entries' label: the English name's
        // label has a name of its own.
        const QByteArray labelName =
            field.number <= CommentsField ? "Label" + n : QByteArray("EnglishNameLabel");
        fields.labels[i] = makeRightLabel(area, labelName, 178, FieldTops[i]);
        auto *edit = new SearchEdit(field.number, area);
        edit->setGeometry(192, FieldTops[i], 57, 21);
        fields.labels[i]->setBuddy(edit);
        fields.edits[i] = edit;
    }
    // These are indexes, not field numbers: 2, 3 and 4 mean fields 3, 4 and 5.
    for (int i : {2, 3, 4})
        fields.edits[i]->setShowsCapitals();

    Bevel2 = makeBevel(area, "Bevel2", QRect(264, 80, 233, 257), true);
    Label19 = makeLabel(area, "Label19", QString(), QPoint(0, 72));
    // ListBox1, Memo1 and Memo2 all lie on this rectangle, 8 pixels inside Bevel2 at the left, top
    // and right. ListBox1 is the one visible at first; both memos start hidden and disabled.
    const QRect statementArea(272, 88, 217, 243);
    ListBox1 = new QListWidget(area);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(statementArea);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Memo1 = new QPlainTextEdit(area);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(statementArea);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->hide();
    Memo1->setEnabled(false);
    Memo2 = new QPlainTextEdit(area);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(statementArea);
    Memo2->hide();
    Memo2->setEnabled(false);
    // A statement needs no tab characters: Tab moves on, so the keyboard never gets stuck here.
    Memo1->setTabChangesFocus(true);
    Memo2->setTabChangesFocus(true);

    using S = QStyle;
    SpeedButton14 =
        makeSpeedButton(area, "SpeedButton14", S::SP_DialogApplyButton, QPoint(504, 85), {});
    SpeedButton1 =
        makeSpeedButton(area, "SpeedButton1", S::SP_DialogCancelButton, QPoint(504, 108), {});
    for (QToolButton *button : {SpeedButton14, SpeedButton1}) {
        button->hide();
        button->setEnabled(false);
    }

    // The result list holds a name per row; equal row heights keep a list of 100,000 smooth.
    ListBox2 = new QListView(area);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    // Lies over the column of search labels and, being created after them, covers them while it is
    // shown.
    ListBox2->setGeometry(32, 104, 113, 199);
    ListBox2->setUniformItemSizes(true);
    ListBox2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are laid out in batches with events handled in between, so a long result does not block
    // the window while the list is prepared.
    ListBox2->setLayoutMode(QListView::Batched);
    ListBox2->hide();
    // Beside the result list, and shown only with it: it exports what the list shows.
    ExportButton = new QPushButton(area);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    ExportButton->setGeometry(32, 306, 113, 23);
    ExportButton->hide();
    // Code that shows or hides ListBox2, such as finishRun() and ListBox2Click(), therefore need
    // not mention the button. The list is hidden at this point, as the button is, so both start in
    // step.
    ListBox2->installEventFilter(new ShownWith(ExportButton, ListBox2));
    // Without this hook no button is made and PrintButton keeps its initial value. applyTexts()
    // tests the pointer before using it, so it has to start as null.
    if (records::printHooks().printAtlas) {
        // Below the export, within the window's area.
        PrintButton = new QPushButton(area);
        PrintButton->setObjectName(QStringLiteral("PrintButton"));
        // The export button ends at 306 + 23 = 329, so this one starts one pixel below it and ends
        // at 351.
        PrintButton->setGeometry(32, 330, 113, 21);
        PrintButton->hide();
        ListBox2->installEventFilter(new ShownWith(PrintButton, ListBox2));
    }

    // A loop of its own, after the statement views, so that the combos are stacked above them.
    // Made in the first loop, they would open up behind the list and the memos.
    for (const SearchFieldInfo &field : searchFields()) {
        if (!field.characteristic)
            continue;
        auto *combo = new QComboBox(area);
        combo->setObjectName(QLatin1StringView(ComboNames[field.number - FirstComboField]));
        combo->setEditable(true);
        // Enter in an editable combo would otherwise add the typed text to the drop-down.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Starts where the field's edit starts and ends at 192 + 297 = 489, the right edge of the
        // statement views, so a visible combo covers both the edit and part of the statement.
        combo->setGeometry(192, FieldTops[field.number - 1], 297, 21);
        combo->hide();
        fields.combos[field.number - 1] = combo;
    }
    fields.predefinedEntries = CheckBox1;

    // The scroll area takes ownership of `area`, which was created without a parent.
    ScrollBox->setWidget(area);

    // The panel and the statement editor are given the same m_composer and m_state, so both work
    // on one statement. SpeedButton11 in the next call comes from buildPanel().
    m_fields = new SearchFieldPanel(fields, m_composer, m_state, this);
    m_statement = new StatementEditor(
        {ListBox1, Memo1, Memo2, SpeedButton14, SpeedButton1, SpeedButton11}, m_composer, m_state,
        [this](int row) { setStatementHeading(row); }, this);
    m_results = new ResultList(m_context, ListBox2, this);
}

// Runs last of the three build methods, since the layout at its end takes Panel1 and ScrollBox.
void TPQuery::buildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    // The menu and its action are two objects, so both carry the name and a search by either type
    // finds one.
    file->menuAction()->setObjectName(QStringLiteral("File1"));
    const auto item = [&](const char *name, const char *caption, QKeySequence key,
                          void (TPQuery::*handler)()) {
        QAction *action = file->addAction(QString::fromLatin1(caption));
        action->setObjectName(QLatin1StringView(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        // This also enters the action in actions(), the list setRunning() walks to switch the
        // shortcuts off during a search.
        addAction(action); // shortcuts work wherever the focus is in the window
        return action;
    };
    // The English captions serve while the window opens. A later applyTexts() finds the items by
    // these object names, so a name changed here must be changed there too.
    item("New1", "&New SQL file", QKeySequence(Qt::CTRL | Qt::Key_N), &TPQuery::New1Click);
    file->addSeparator();
    item("LoadQuery1", "&Load Query", QKeySequence(Qt::CTRL | Qt::Key_L),
         &TPQuery::LoadQuery1Click);
    item("SaveQuery1", "&Save Query", QKeySequence(Qt::CTRL | Qt::Key_S),
         &TPQuery::SaveQuery1Click);
    item("EditQuery1", "&Edit Query", QKeySequence(Qt::CTRL | Qt::Key_E),
         &TPQuery::EditQuery1Click);
    file->addSeparator();
    item("PrinterSetup1", "Printer Set&up", QKeySequence(Qt::CTRL | Qt::Key_U),
         &TPQuery::PrinterSetup1Click);
    item("Printquery1", "&Print query", QKeySequence(Qt::CTRL | Qt::Key_P),
         &TPQuery::Printquery1Click);
    file->addSeparator();
    item("Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X), &TPQuery::Exit1Click);
    file->addSeparator();
    item("ExportResult1", "Export &result to CSV...", QKeySequence(), &TPQuery::ExportResult1Click);
    // The caption is left empty because applyTexts() fills it in at the opening as well as later.
    if (records::printHooks().printAtlas)
        item("PrintResult1", "", QKeySequence(), &TPQuery::PrintResult1Click);
    // An action placed directly in the bar, with no menu below it, so a click calls Help1Click()
    // at once.
    QAction *help = MainMenu1->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    connect(help, &QAction::triggered, this, &TPQuery::Help1Click);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    platform::keepAccessKeys(MainMenu1);
    layout->addWidget(Panel1);
    // With the stretch of 1 the scroll area takes all the spare height, while Panel1 keeps its 57
    // pixels.
    layout->addWidget(ScrollBox, 1);
}

} // namespace florasta::query
