#pragma once

#include <QDialog>

class QCheckBox;

namespace florasta::transfer {

// The export's two choices: a byte order mark for spreadsheets, and the pictures written as
// files into `picturesFolder`.
class CsvExportDialog : public QDialog {
    Q_OBJECT

public:
    CsvExportDialog(QWidget *parent, const QString &picturesFolder);

    bool forSpreadsheets() const;
    bool withPictures() const;

private:
    QCheckBox *m_spreadsheets;
    QCheckBox *m_pictures;
};

} // namespace florasta::transfer
