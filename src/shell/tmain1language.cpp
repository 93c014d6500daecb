#include "tmain1.h"

#include "languagechoice.h"

#include "app/programcontext.h"
#include "lang/languagefiles.h"
#include "lang/startuplanguage.h"
#include "platform/error.h"
#include "platform/settingsstore.h"
#include "platform/ui/errorreport.h"

#include <QListWidget>

// The language command: the pick list of the language files beside the program, shown where
// the hidden Language table list stands, and putting the chosen language in force.
namespace florasta::shell {

namespace {

constexpr int LanguageRow = 76;
constexpr int PickRowHeight = 16;

void reportLanguageFailure(QWidget *parent) {
    platform::reportError(QString::fromLatin1(lang::LanguageSupportFailed), parent);
}

} // namespace

void TMain1::Language1Click() {
    const QString dir = values().resourceDir;
    if (lang::languageFileNames(dir).isEmpty()) {
        platform::reportError(QStringLiteral("No languageFiles found"), this);
        hidePickList();
        return;
    }
    QList<lang::LanguageFile> files;
    try {
        files = lang::offeredLanguageFiles(dir);
    } catch (const Error &) {
        // The list stays as it was, and so does the language in force.
        reportLanguageFailure(this);
        return;
    }

    m_picking = true;
    Sprog1->clear();
    langnames->clear();
    for (const lang::LanguageFile &file : files) {
        auto *entry = new QListWidgetItem(file.name, Sprog1);
        entry->setSizeHint(QSize(0, PickRowHeight));
        langnames->addItem(file.fileName);
    }
    QString name = m_context.text(LanguageRow);
    Sprog1->setAccessibleName(name.remove(u'&'));
    Sprog1->setCurrentRow(0);
    Sprog1->show();
    Sprog1->raise();
    Sprog1->setFocus();
}

void TMain1::Sprog1Click() {
    if (!m_picking)
        return; // a click and the activation it also causes choose once
    const int row = Sprog1->currentRow();
    const QString fileName =
        row >= 0 && row < langnames->count() ? langnames->item(row)->text() : QString();
    hidePickList();
    if (fileName.isEmpty())
        return;

    // Read first, remember second, switch last: a file that fails to load, or Settings that
    // cannot take it, leave the language, the country code and the next start as they were.
    std::optional<ChosenLanguage> chosen;
    try {
        chosen = readChosenLanguage(values().resourceDir, fileName);
        if (!chosen)
            return; // deleted since the list was built
        platform::SettingsStore settings;
        settings.open();
        rememberLanguage(settings, *chosen);
        settings.close();
    } catch (const Error &) {
        reportLanguageFailure(this);
        return;
    }
    values().countryCode = chosen->countryCode;
    m_context.setLanguageTable(std::move(chosen->table));
}

void TMain1::hidePickList() {
    Sprog1->hide();
    if (m_picking) {
        m_picking = false;
        fillLanguageRows();
    }
}

} // namespace florasta::shell
