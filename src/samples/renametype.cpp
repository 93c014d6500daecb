/*
 * Builds a small modal dialog around one line of text, runs it, and turns its outcome into a
 * trimmed name or nothing.
 */
#include "renametype.h"

#include "lang/addedtexts.h"
#include "platform/ui/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace florasta::samples {

std::optional<QString> askTypeName(QWidget *parent, const QString &current) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("RenameType"));
    // The text is that of a button, so its shortcut mark and its dots are taken out of a copy to
    // make a window title.
    dialog.setWindowTitle(QString(lang::text(lang::Added::RenameTypeButton))
                              .remove(u'&')
                              .remove(QStringLiteral("...")));
    auto *label = new QLabel(lang::text(lang::Added::RenameTypeQuestion).arg(current), &dialog);
    auto *name = new QLineEdit(current, &dialog);
    name->setObjectName(QStringLiteral("RenameTypeName"));
    name->setAccessibleName(label->text());
    label->setBuddy(name);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(name);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // With the old name selected, the first key typed replaces it.
    name->selectAll();
    name->setFocus(Qt::OtherFocusReason);
    if (platform::dialogs().runModal(&dialog) != QDialog::Accepted)
        return std::nullopt;
    // The dialog lives until the function returns, so its edit can still be read after it has
    // closed. Trimming comes before the test, so a name of blanks alone counts as empty. An
    // unchanged name is returned like a new one.
    const QString given = name->text().trimmed();
    if (given.isEmpty())
        return std::nullopt;
    return given;
}

} // namespace florasta::samples
