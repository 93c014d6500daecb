#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace florasta::print {

// The atlas's choices before it is printed: its title, one plant or two to a page, and a PDF
// file or a printer.
class AtlasPrintDialog : public QDialog {
    Q_OBJECT

public:
    explicit AtlasPrintDialog(QWidget *parent);

    QString title() const;
    bool compact() const;
    bool toPdf() const;

private:
    QLineEdit *m_title;
    QRadioButton *m_onePerPage;
    QRadioButton *m_twoPerPage;
    QRadioButton *m_pdf;
    QRadioButton *m_printer;
};

} // namespace florasta::print
