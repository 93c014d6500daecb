/*
 * Leads the user through importing an old atlas: choose the table, choose a folder that has no
 * atlas, run the import under a progress display, read the report. Giving up at either question
 * ends the command without a message, while cancelling the import is confirmed by one. Errors from
 * the import are not caught here and pass to the caller.
 */
#include "legacycommand.h"

#include "legacyimport.h"

#include "data/pollenschema.h"
#include "lang/addedtexts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/errorreport.h"
#include "transfer/transferrun.h"

#include <QDir>
#include <QFileInfo>

namespace florasta::legacy {
namespace {

using lang::Added;
using platform::Dialogs;

constexpr int NotesShown = 40;

QString chooseTable(QWidget *parent, const QString &startDir) {
    platform::FileDialogRequest request;
    request.title = lang::text(Added::LegacyTableTitle);
    request.directory = startDir;
    // No name given beforehand: the old program's files carry upper-case names as often as
    // not, and a preset name in the other case would not be found.
    request.filter = lang::text(Added::LegacyTableFiles) + QStringLiteral("|*.db;*.DB;*.Db");
    request.mustExist = true;
    return platform::dialogs().openFile(parent, request);
}

// A folder without an atlas yet; empty when the user gave up.
QString chooseFolder(QWidget *parent, const QString &start) {
    // Each round opens the dialog at the folder chosen last, so after a warning the user goes on
    // from there.
    QString folder = start;
    for (;;) {
        folder =
            platform::dialogs().directory(parent, lang::text(Added::LegacyFolderTitle), folder);
        if (folder.isEmpty())
            return {};
        // This is the path importLegacyAtlas will write. Checking it here lets the user choose
        // again; the import repeats the check and raises an error if an atlas has appeared
        // meanwhile.
        const QString atlas = QDir(folder).filePath(QLatin1StringView(data::PollenTableFile));
        if (!QFileInfo::exists(atlas))
            return folder;
        platform::dialogs().message(
            parent, platform::applicationTitle(),
            lang::text(Added::LegacyFolderHasAtlas).arg(QDir::toNativeSeparators(folder)),
            Dialogs::Icon::Warning);
    }
}

} // namespace

QString shownNotes(const QStringList &notes, int shown) {
    // With 45 notes and `shown` at 40, the text has 40 notes and a line counting the other 5; with
    // 40 or fewer, mid() returns them all and no such line follows.
    QString text = notes.mid(0, shown).join(u'\n');
    if (notes.size() > shown)
        text += u'\n' + lang::text(Added::LegacyMoreNotes).arg(notes.size() - shown);
    return text;
}

QString importLegacyCommand(QWidget *parent, const QString &startDir) {
    const QString table = chooseTable(parent, startDir);
    if (table.isEmpty())
        return {};
    // The folder question starts where the old table lies.
    const QString folder = chooseFolder(parent, QFileInfo(table).absolutePath());
    if (folder.isEmpty())
        return {};

    // Filled by the callback through its reference capture, and read only once runWithProgress has
    // returned true; false leads to the cancellation message and an empty return.
    LegacyImportResult result;
    const QString shown = QDir::toNativeSeparators(table);
    if (!transfer::runWithProgress(parent, lang::text(Added::ImportingLegacy).arg(shown),
                                   [&](const tools::TransferProgress &progress) {
                                       result = importLegacyAtlas(table, folder, progress);
                                   })) {
        platform::dialogs().message(parent, platform::applicationTitle(),
                                    lang::text(Added::LegacyImportCancelled),
                                    Dialogs::Icon::Information);
        return {};
    }
    // The path goes in last: in a chain of arg() calls, a later one would replace a "%1" that
    // happened to be in a folder name.
    QString text = lang::text(Added::LegacyImportDoneCounts)
                       .arg(result.records)
                       .arg(result.pictures)
                       .arg(QDir::toNativeSeparators(result.atlas));
    // Appended after the arg() chain for the same reason, since notes quote field names from the
    // old table.
    if (!result.notes.isEmpty()) {
        text += QStringLiteral("\n\n") + lang::text(Added::TransferNotes) + u'\n' +
                shownNotes(result.notes, NotesShown);
    }
    // Notes turn the icon into a warning although the import has succeeded.
    platform::dialogs().message(parent, platform::applicationTitle(), text,
                                result.notes.isEmpty() ? Dialogs::Icon::Information
                                                       : Dialogs::Icon::Warning);
    // Not empty here, which is how the caller tells a finished import from an abandoned one.
    return folder;
}

} // namespace florasta::legacy
