#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace florasta::query {

class QueryBuilderState;

// The value entry dialog: made once at program start, shown modeless over the query builder.
class TPollenEditdlg : public QDialog {
    Q_OBJECT

public:
    explicit TPollenEditdlg(QueryBuilderState &state);

    // Clears the value and shows the dialog for the field last picked.
    void offer();

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *OKBtn = nullptr;

public slots:
    void FormActivate();
    void OKBtnClick();

protected:
    bool event(QEvent *event) override;

private:
    QueryBuilderState &m_state;
    QFrame *Bevel1 = nullptr;
};

} // namespace florasta::query
