#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace florasta::query {

class QueryBuilderState;

// The line-delete confirmation: made once at program start, shown modeless over the query
// builder; it acts on the line selected in the statement list when OK is pressed.
class TDeleteqDlg : public QDialog {
    Q_OBJECT

public:
    explicit TDeleteqDlg(QueryBuilderState &state);

    // Shows the line offered for deletion.
    void offer(const QString &line);

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

public slots:
    void OKBtnClick();
    void CancelBtnClick();

private:
    QueryBuilderState &m_state;
    QFrame *Bevel1 = nullptr;
};

} // namespace florasta::query
