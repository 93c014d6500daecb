#pragma once

#include "app/sharedatlas.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace florasta::shell {

// Chooses or sets up a server alias for a shared atlas. Connect first tries the address, so the
// dialog closes only on one that works; the caller then switches to it.
class TSharedAtlasDlg : public QDialog {
    Q_OBJECT

public:
    // `count` connects and returns the atlas's record count, or raises florasta::Error.
    using Counter = std::function<qint64(const app::ServerAddress &)>;
    // `known` lists the server aliases there are, each with its address.
    TSharedAtlasDlg(const QList<app::ServerAddress> &known, Counter count,
                    QWidget *parent = nullptr);

    app::ServerAddress address() const;
    // The last trial's words: the record count, or why it failed.
    QString result() const;

private:
    void fillFrom(const QString &name);
    // Empty when the fields name an address; otherwise what is missing, with focus put there.
    QString missing();
    bool tryAddress();
    void connectClicked();

    QList<app::ServerAddress> m_known;
    Counter m_count;
    QComboBox *m_name;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
    QLabel *m_result;
    QPushButton *m_test;
    QPushButton *m_connect;
};

} // namespace florasta::shell
