#include "atlasprintdialog.h"

#include "lang/addedtexts.h"
#include "platform/ui/helpviewer.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace florasta::print {

namespace {

using lang::Added;

QString withoutAccessKey(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

QRadioButton *choice(QWidget *parent, const char *name, Added row) {
    auto *button = new QRadioButton(lang::text(row), parent);
    button->setObjectName(QLatin1StringView(name));
    button->setAccessibleName(withoutAccessKey(button->text()));
    return button;
}

QGroupBox *group(QWidget *parent, const char *name, Added row, QRadioButton *first,
                 QRadioButton *second) {
    auto *box = new QGroupBox(lang::text(row), parent);
    box->setObjectName(QLatin1StringView(name));
    box->setAccessibleName(box->title());
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(first);
    layout->addWidget(second);
    first->setChecked(true);
    return box;
}

} // namespace

AtlasPrintDialog::AtlasPrintDialog(QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("AtlasPrintDialog"));
    platform::setHelpPage(this, QStringLiteral("printing.html"));
    setWindowTitle(lang::text(Added::AtlasDialogTitle));
    setAccessibleName(windowTitle());

    m_title = new QLineEdit(lang::text(Added::AtlasDefaultTitle), this);
    m_title->setObjectName(QStringLiteral("AtlasTitle"));
    auto *titleLabel = new QLabel(lang::text(Added::AtlasTitleLabel), this);
    titleLabel->setBuddy(m_title);
    m_title->setAccessibleName(withoutAccessKey(titleLabel->text()));

    m_onePerPage = choice(this, "OnePlantPerPage", Added::OnePlantPerPage);
    m_twoPerPage = choice(this, "TwoPlantsPerPage", Added::TwoPlantsPerPage);
    m_pdf = choice(this, "PrintToPdf", Added::PrintToPdf);
    m_printer = choice(this, "PrintToPrinter", Added::PrintToPrinter);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(lang::text(Added::PrintButton));
    ok->setAccessibleName(ok->text());
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(lang::text(Added::CancelButton));
    cancel->setAccessibleName(cancel->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(titleLabel, m_title);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group(this, "LayoutGroup", Added::LayoutGroup, m_onePerPage, m_twoPerPage));
    layout->addWidget(group(this, "OutputGroup", Added::OutputGroup, m_pdf, m_printer));
    layout->addWidget(buttons);

    m_title->selectAll();
    m_title->setFocus();
}

QString AtlasPrintDialog::title() const {
    return m_title->text().trimmed();
}

bool AtlasPrintDialog::compact() const {
    return m_twoPerPage->isChecked();
}

bool AtlasPrintDialog::toPdf() const {
    return m_pdf->isChecked();
}

} // namespace florasta::print
