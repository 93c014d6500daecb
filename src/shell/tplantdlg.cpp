/*
 * Lets the user pick which plant name field the program works with, and turns the marked radio
 * button into the stored field value. The constructor builds the buttons with ids 0 to 2. After
 * the dialog is accepted, the caller reads plantField(), which maps the checked id through
 * plantFieldForChoice(). Nothing is saved here: the caller writes the setting and updates the
 * running values.
 */
#include "tplantdlg.h"

#include "dialogparts.h"

#include "app/programcontext.h"
#include "data/plantfield.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace florasta::shell {

namespace {

constexpr int CancelRow = 226;
constexpr int HelpRow = 155;
constexpr int PlantFieldRow = 380; // the command's own caption names the group
// Caption rows in button order. They must stay parallel to Choices in plantFieldForChoice(),
// because the position here becomes the button id: the caption from row 381 has id 1 and yields
// Plant.
constexpr int ChoiceRows[] = {350, 381, 382};

} // namespace

QString plantFieldForChoice(int choice) {
    using data::PlantField;
    // The dialog's own rule: no choice marked stores the botanic name.
    constexpr PlantField Choices[] = {PlantField::Botname, PlantField::Plant, PlantField::Finname};
    // The range check comes before the array access, since -1 arrives here when no button is
    // checked; it gives Botname, as would 3.
    const bool marked = choice >= 0 && choice < int(std::size(Choices));
    return data::plantFieldValue(marked ? Choices[choice] : PlantField::Botname);
}

TPlantDlg::TPlantDlg(app::ProgramContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context) {
    setUpFixedDialog(this, "PlantDlg", 317, 143);
    platform::setHelpPage(this, QStringLiteral("383.html"));
    setWindowTitle(QStringLiteral("Field Dialog"));

    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(16, 16, 289, 73);
    RadioGroup1->setAccessibleName(spokenName(context.text(PlantFieldRow)));
    auto *column = new QVBoxLayout(RadioGroup1);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(0);
    m_choices = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(ChoiceRows)); ++i) {
        auto *button = new QRadioButton(context.text(ChoiceRows[i]), RadioGroup1);
        button->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        button->setAccessibleName(spokenName(button->text()));
        column->addWidget(button);
        // The explicit id matters: without one, QButtonGroup assigns negative ids, and every
        // choice would fall back to Botname.
        m_choices->addButton(button, i);
    }

    OKBtn = glyphButton(this, "OKBtn", QStringLiteral("OK"), QStyle::SP_DialogOkButton,
                        QRect(8, 100, 97, 27));
    CancelBtn = glyphButton(this, "CancelBtn", context.text(CancelRow),
                            QStyle::SP_DialogCancelButton, QRect(116, 100, 109, 27));
    CancelBtn->setProperty("tag", CancelRow);
    HelpBtn = glyphButton(this, "HelpBtn", context.text(HelpRow), QStyle::SP_DialogHelpButton,
                          QRect(232, 100, 77, 27));
    HelpBtn->setProperty("tag", HelpRow);
    OKBtn->setDefault(true);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // One handler serves both the button and F1, so either way the call runs inside guarded().
    const auto help = [this] { platform::guarded(this, [this] { HelpBtnClick(); }); };
    connect(HelpBtn, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);

    OKBtn->setFocus();
}

int TPlantDlg::choice() const {
    // Is -1 until the user marks a button, as the constructor checks none.
    return m_choices->checkedId();
}

QString TPlantDlg::plantField() const {
    return plantFieldForChoice(choice());
}

void TPlantDlg::HelpBtnClick() {
    platform::showHelpTopic(m_context.values().helpFile, HelpTopic);
}

} // namespace florasta::shell
