#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::shell {

// The About box: the program's name and version, the same in every language.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(app::ProgramContext &context, QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Comments = nullptr;
    QPushButton *OKButton = nullptr;
};

} // namespace florasta::shell
