// The window's texts from the language table, and the headings placed after them.
#include "tpquery.h"

#include "lang/addedtexts.h"

#include "placement.h"
#include "querywidgets.h"
#include "searchfields.h"

#include "app/programcontext.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace florasta::query {

namespace {

// Call it after the text is set, since the width decides the position. Only x changes.
void placeRight(QLabel *label) {
    label->move(label->property("rightEdge").toInt() - label->width(), label->y());
}

void centreOver(QLabel *label, const QWidget *frame) {
    label->move(centredOver(frame->x(), frame->width(), label->width()), label->y());
}

} // namespace

// Sets each text before placing its label, because the positions follow from the new widths. Some
// texts depend on `when`: Label16, the hint of ListBox2 and the tool tip of CheckBox1 are set only
// at the opening, Label25 and seven menu captions only afterwards.
void TPQuery::applyTexts(When when) {
    const bool opening = when == When::Opening;
    const auto text = [&](int row) { return m_context.text(row); };

    setLabelText(Label21, text(260));
    centreOver(Label21, Bevel1);
    setLabelText(Label22, text(261));
    centreOver(Label22, Bevel7);
    setLabelText(Label23, text(262));
    // Both widgets are children of Panel1, so their x values can be used together. The button's
    // middle is at 400 + 12.5.
    Label23->move(centredUnder(SpeedButton11->x(), SpeedButton11->width(), Label23->width()),
                  Label23->y());
    if (!opening)
        setLabelText(Label25, text(4));

    setLabelText(Label13, text(349));
    setLabelText(Label14, text(350));
    setLabelText(Label15, text(381));
    if (opening)
        setLabelText(Label16, text(427));
    setLabelText(Label18, text(253));
    centreOver(Label18, Bevel3);
    // Replaces whatever heading the StatementEditor last set through its callback.
    setStatementHeading(254);
    for (const SearchFieldInfo &field : searchFields()) {
        QLabel *label = searchLabel(field.number);
        QLineEdit *edit = searchEdit(field.number);
        setLabelText(label, text(field.labelRow));
        placeRight(label);
        setHint(edit, text(field.hintRow));
        edit->setAccessibleName(label->text());
        edit->setAccessibleDescription(text(field.hintRow));
        // Only characteristic fields have a combo; for the others the pointer is null.
        if (QComboBox *combo = criteriaCombo(field.number))
            combo->setAccessibleName(label->text());
    }
    setLabelText(Label12, text(397));
    for (QLabel *label : {Label13, Label14, Label15, Label12})
        placeRight(label);
    CheckBox2->setAccessibleName(Label13->text());
    CheckBox3->setAccessibleName(Label14->text());
    CheckBox4->setAccessibleName(Label15->text());
    CheckBox1->setAccessibleName(Label12->text());

    // StopButton and SpeedButton5 are not in this table: they keep the fixed texts given in
    // buildPanel().
    const std::pair<QToolButton *, int> hints[] = {
        {SpeedButton8, 243},  {SpeedButton7, 244},  {SpeedButton6, 245},  {SpeedButton9, 246},
        {SpeedButton10, 247}, {SpeedButton11, 248}, {SpeedButton14, 250}, {SpeedButton1, 251},
    };
    for (const auto &[button, row] : hints)
        setHint(button, text(row));
    ExportButton->setText(text(int(lang::Added::ExportResultButton)));
    ExportButton->setAccessibleName(text(int(lang::Added::ExportResultHint)));
    ExportButton->setToolTip(ExportButton->accessibleName());
    // The action is not kept in a member. It lies inside the File menu, and findChild() searches
    // through all levels below the window.
    if (auto *action = findChild<QAction *>(QStringLiteral("ExportResult1")))
        action->setText(text(int(lang::Added::ExportResultItem)));
    if (PrintButton) {
        PrintButton->setText(text(int(lang::Added::PrintResultButton)));
        PrintButton->setAccessibleName(text(int(lang::Added::PrintResultHint)));
        PrintButton->setToolTip(PrintButton->accessibleName());
    }
    // Null when buildMenu() found no print hook and so made no such item.
    if (auto *action = findChild<QAction *>(QStringLiteral("PrintResult1")))
        action->setText(text(int(lang::Added::PrintResultItem)));

    if (opening) {
        setHint(ListBox2, text(395));
        CheckBox1->setToolTip(text(396));
    } else {
        // The names must equal those given in buildMenu(). An entry that matches no action is
        // skipped without a message, and its caption stays English.
        const std::pair<const char *, int> items[] = {
            {"New1", 276},          {"LoadQuery1", 264},  {"SaveQuery1", 265}, {"EditQuery1", 266},
            {"PrinterSetup1", 267}, {"Printquery1", 268}, {"Exit1", 269},
        };
        for (const auto &[name, row] : items) {
            if (auto *action = findChild<QAction *>(QLatin1StringView(name)))
                action->setText(text(row));
        }
    }
}

// Also called back by the StatementEditor. The three statement views share one place and one
// heading, so all of them get it as accessible name, whichever is visible.
void TPQuery::setStatementHeading(int row) {
    setLabelText(Label19, m_context.text(row));
    centreOver(Label19, Bevel2);
    // The casts give the list a single element type; without them the loop over different widget
    // classes would not compile.
    for (QWidget *control : {static_cast<QWidget *>(ListBox1), static_cast<QWidget *>(Memo1),
                             static_cast<QWidget *>(Memo2)})
        control->setAccessibleName(Label19->text());
}

} // namespace florasta::query
