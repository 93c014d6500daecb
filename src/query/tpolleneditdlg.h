#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace florasta::query {

// The value entry dialog: made once at program start, shown modeless over the query builder,
// which follows its signals.
class TPollenEditdlg : public QDialog {
    Q_OBJECT

public:
    TPollenEditdlg();

    // Clears the value and shows the dialog for the field labelled `fieldLabel`.
    void offer(const QString &fieldLabel);

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *OKBtn = nullptr;

public slots:
    void FormActivate();
    void OKBtnClick();

signals:
    // The dialog became the active window: the proposal it leads to is not there yet.
    void activated();
    // OK with a value typed.
    void valueEntered(const QString &value);

protected:
    bool event(QEvent *event) override;

private:
    QFrame *Bevel1 = nullptr;
    QString m_fieldLabel;
};

} // namespace florasta::query
