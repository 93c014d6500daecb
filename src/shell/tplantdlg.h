#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::shell {

// The plant field dialog: which name column lists the plants. Built for one use, with no choice
// marked; OK leaves the choice in plantField().
class TPlantDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpTopic = 383;

    explicit TPlantDlg(app::ProgramContext &context, QWidget *parent = nullptr);

    // The marked choice, 0 to 2, or -1 when none is marked.
    int choice() const;
    // The column the marked choice names; "Botname" when none is marked.
    QString plantField() const;

public slots:
    void HelpBtnClick();

public:
    QGroupBox *RadioGroup1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

private:
    app::ProgramContext &m_context;
    QButtonGroup *m_choices = nullptr;
};

// The column a choice of the dialog stands for: 1 "Plant", 2 "Finname", any other "Botname".
QString plantFieldForChoice(int choice);

} // namespace florasta::shell
