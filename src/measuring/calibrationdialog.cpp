/*
 * Lets the user edit objectives and their scales in a table, and asks for the real length of a
 * line drawn over a stage micrometer. The table cells are the dialog's only store: addRow writes
 * an objective into them as text, and objectives() parses that text again when asked. The caller
 * reads objectives() and drawFor() once the dialog has closed. askKnownLength runs a small dialog
 * of its own and accepts only what typedLength can read.
 */
#include "calibrationdialog.h"

#include "lang/addedtexts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace florasta::measuring {

using lang::Added;

CalibrationDialog::CalibrationDialog(const QList<measure::Objective> &objectives, QWidget *parent)
    : QDialog(parent)
    , m_table(new QTableWidget(0, 2, this)) {
    setObjectName(QStringLiteral("Calibration"));
    platform::setHelpPage(this, QStringLiteral("calibration.html"));
    setWindowTitle(lang::text(Added::CalibrationTitle));
    m_table->setObjectName(QStringLiteral("Objectives"));
    m_table->setAccessibleName(lang::text(Added::CalibrationTitle));
    m_table->setHorizontalHeaderLabels(
        {lang::text(Added::ObjectiveNameColumn), lang::text(Added::ScaleColumn)});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    // Tab then leaves the table for the buttons instead of walking from cell to cell.
    m_table->setTabKeyNavigation(false);
    for (const measure::Objective &objective : objectives)
        addRow(objective);

    auto *add = new QPushButton(lang::text(Added::AddObjectiveButton), this);
    add->setObjectName(QStringLiteral("AddObjective"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press Add, and
    // likewise the two buttons below, instead of OK.
    add->setAutoDefault(false);
    auto *remove = new QPushButton(lang::text(Added::RemoveObjectiveButton), this);
    remove->setObjectName(QStringLiteral("RemoveObjective"));
    remove->setAutoDefault(false);
    auto *draw = new QPushButton(lang::text(Added::DrawOnMicrometer), this);
    draw->setObjectName(QStringLiteral("DrawOnMicrometer"));
    draw->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addWidget(draw);
    row->addStretch(1);
    row->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(row);
    resize(420, 260);

    connect(add, &QPushButton::clicked, this, [this] {
        addRow({});
        m_table->setCurrentCell(m_table->rowCount() - 1, 0);
        m_table->setFocus(Qt::OtherFocusReason);
        m_table->editItem(m_table->currentItem());
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no cell is current, as in an empty table.
        if (m_table->currentRow() >= 0)
            m_table->removeRow(m_table->currentRow());
    });
    // The objective of the current row is calibrated on the picture: the window closes so the
    // user can draw, keeping what was typed.
    connect(draw, &QPushButton::clicked, this, [this] {
        // Without a current row the first one is taken. In an empty table item() then returns
        // null, and as with a blank name the dialog stays open.
        const int current = std::max(0, m_table->currentRow());
        const QTableWidgetItem *name = m_table->item(current, 0);
        if (!name || name->text().trimmed().isEmpty())
            return;
        // Set on this path alone, and before accept(), so a caller that sees the dialog accepted
        // can tell drawing from a plain OK by a non-empty name.
        m_drawFor = name->text().trimmed();
        accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The scale is written in the locale's form with six significant digits, and objectives() reads
// back that text: 0.12345678 returns as 0.123457. A scale that is not above zero gives an empty
// cell, and such a row is left out by objectives() until a number is typed.
void CalibrationDialog::addRow(const measure::Objective &objective) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(objective.name));
    m_table->setItem(
        row, 1,
        new QTableWidgetItem(objective.micrometresPerPixel > 0
                                 ? QLocale().toString(objective.micrometresPerPixel, 'g', 6)
                                 : QString()));
}

QList<measure::Objective> CalibrationDialog::objectives() const {
    QList<measure::Objective> found;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString name =
            m_table->item(row, 0) ? m_table->item(row, 0)->text().trimmed() : QString();
        const QString typed =
            m_table->item(row, 1) ? m_table->item(row, 1)->text().trimmed() : QString();
        bool ok = false;
        // The locale's reading comes first, so a text that both forms would accept is taken the
        // locale's way. Where the comma is the decimal sign, "0,25" is read here and the plain
        // form is not tried.
        double scale = QLocale().toDouble(typed, &ok);
        if (!ok)
            scale = typed.toDouble(&ok);
        // Only rows already accepted count as known. If the first "40x" has no scale and the
        // second has 0.25, the second is kept. Names are compared after trimming, with upper and
        // lower case distinct.
        const bool known = std::any_of(found.cbegin(), found.cend(),
                                       [&](const measure::Objective &o) { return o.name == name; });
        if (!name.isEmpty() && ok && scale > 0 && std::isfinite(scale) && !known)
            found.append({name, scale});
    }
    return found;
}

std::optional<double> typedLength(const QString &typed) {
    const QString text = typed.trimmed();
    bool ok = false;
    double length = QLocale().toDouble(text, &ok);
    if (!ok)
        length = text.toDouble(&ok);
    if (!ok || !(length > 0) || !std::isfinite(length))
        return std::nullopt;
    return length;
}

// Returning 0 for "no length" is unambiguous because typedLength lets only values above zero
// through; callers must test for it before dividing by or scaling with the result.
double askKnownLength(QWidget *parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("KnownLength"));
    platform::setHelpPage(&dialog, QStringLiteral("calibration.html"));
    dialog.setWindowTitle(lang::text(Added::DrawOnMicrometer));
    auto *label = new QLabel(lang::text(Added::KnownLengthQuestion), &dialog);
    // A plain edit, not a spin box: a spin box puts its last good value back for an empty or
    // zero length and drops a minus sign, so a wrong length would calibrate unseen.
    auto *length = new QLineEdit(QLocale().toString(100.0), &dialog);
    length->setObjectName(QStringLiteral("KnownLengthValue"));
    length->setAccessibleName(label->text());
    label->setBuddy(length);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(length);
    layout->addWidget(buttons);
    const auto refuse = [&] {
        platform::dialogs().message(&dialog, dialog.windowTitle(),
                                    lang::text(Added::KnownLengthRefused).arg(length->text()),
                                    platform::Dialogs::Icon::Warning);
    };
    // OK is not wired straight to accept(), so a wrong entry leaves the dialog open with the text
    // selected for retyping. The handlers hold references to locals of this function, so the
    // dialog has to finish before the function returns.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        platform::guarded(&dialog, [&] {
            if (typedLength(length->text())) {
                dialog.accept();
                return;
            }
            refuse();
            length->setFocus(Qt::OtherFocusReason);
            length->selectAll();
        });
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    length->setFocus(Qt::OtherFocusReason);
    length->selectAll();
    if (platform::dialogs().runModal(&dialog) != QDialog::Accepted)
        return 0;
    // The text is parsed once more because the handler passes on no value, only the accepted
    // state.
    const std::optional<double> known = typedLength(length->text());
    if (!known) {
        // Ended some other way than by OK (a scripted run): refused all the same.
        refuse();
        return 0;
    }
    return *known;
}

} // namespace florasta::measuring
