/*
 * Asks for the two export choices with check boxes above OK and Cancel. The folder passed in only
 * appears in a label; it is neither stored nor created. The getters read the boxes directly, so
 * the caller asks them after the dialog is accepted and while it still exists.
 */
#include "csvexportdialog.h"

#include "lang/addedtexts.h"
#include "platform/ui/helpviewer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace florasta::transfer {
namespace {

// Removes each "&" that no other "&" follows: "&Pictures" becomes "Pictures", and the escaped
// "R&&D" becomes "R&D", as it looks on screen.
QString withoutAccessKey(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

QCheckBox *choice(QWidget *parent, const char *name, const QString &text) {
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1StringView(name));
    box->setAccessibleName(withoutAccessKey(text));
    return box;
}

} // namespace

CsvExportDialog::CsvExportDialog(QWidget *parent, const QString &picturesFolder)
    : QDialog(parent) {
    using lang::Added;
    setObjectName(QStringLiteral("CsvExportDialog"));
    platform::setHelpPage(this, QStringLiteral("csv.html"));
    setWindowTitle(lang::text(Added::CsvExportTitle));
    setAccessibleName(windowTitle());
    m_spreadsheets = choice(this, "ForSpreadsheets", lang::text(Added::ForSpreadsheets));
    // Starts ticked, while the pictures box keeps the check box's unticked start, so pictures are
    // written only on request.
    m_spreadsheets->setChecked(true);
    m_pictures =
        choice(this, "WithPictures",
               lang::text(Added::WithPictures).arg(QDir::toNativeSeparators(picturesFolder)));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(lang::text(Added::CancelButton));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_spreadsheets);
    layout->addWidget(m_pictures);
    layout->addWidget(buttons);
}

bool CsvExportDialog::forSpreadsheets() const {
    return m_spreadsheets->isChecked();
}

bool CsvExportDialog::withPictures() const {
    return m_pictures->isChecked();
}

} // namespace florasta::transfer
