#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace florasta::query {

// The line-delete confirmation: made once at program start, shown modeless over the query
// builder; OK confirms the deletion of the line selected in the statement list.
class TDeleteqDlg : public QDialog {
    Q_OBJECT

public:
    TDeleteqDlg();

    // Shows the line offered for deletion.
    void offer(const QString &line);

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

public slots:
    void OKBtnClick();
    void CancelBtnClick();

signals:
    void deleteConfirmed();

private:
    QFrame *Bevel1 = nullptr;
};

} // namespace florasta::query
