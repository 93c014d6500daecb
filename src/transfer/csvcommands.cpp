/*
 * Carries the CSV export and import from the file question to the closing message. Each command
 * asks for its file, hands the transfer to runWithProgress() and reports the counts and notes that
 * come back. Backing out of a file or choices dialog ends the command silently, while cancelling a
 * running transfer is reported. Errors are not caught here, so they reach the caller and no
 * closing message appears.
 */
#include "csvcommands.h"

#include "csvexport.h"
#include "csvexportdialog.h"
#include "csvimport.h"
#include "lang/addedtexts.h"
#include "platform/ui/commandfolders.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/errorreport.h"
#include "transferrun.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

namespace florasta::transfer {
namespace {

using lang::Added;
using platform::Dialogs;

platform::FileDialogRequest csvRequest(Added title) {
    platform::FileDialogRequest request;
    request.title = lang::text(title);
    request.filter = lang::text(Added::CsvFiles) + QStringLiteral("|*.csv");
    request.defaultSuffix = QStringLiteral("csv");
    return request;
}

// Notes are listed below the text and turn the icon from information to warning, so a finished
// transfer with notes stands out.
void report(QWidget *parent, QString text, const QStringList &notes) {
    if (!notes.isEmpty())
        text +=
            QStringLiteral("\n\n") + lang::text(Added::TransferNotes) + u'\n' + notes.join(u'\n');
    platform::dialogs().message(parent, platform::applicationTitle(), text,
                                notes.isEmpty() ? Dialogs::Icon::Information
                                                : Dialogs::Icon::Warning);
}

} // namespace

// Only the last suffix is dropped: "/data/north.2.csv" gives "/data/north.2-pictures". The folder
// is named here, not created.
QString picturesFolderFor(const QString &csvFile) {
    const QFileInfo info(csvFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-pictures"));
}

void exportCsvCommand(QWidget *parent, const engine::AtlasLink::Address &atlas,
                      const QString & /*folder*/, const std::optional<QList<qint64>> &records) {
    platform::FileDialogRequest request = csvRequest(Added::CsvExportTitle);
    request.fileName = QStringLiteral("Floratab.csv");
    const QString csvFile = platform::saveFileFor(QStringLiteral("CsvExport"), parent, request);
    if (csvFile.isEmpty())
        return;
    // The file must be known by now, as the dialog shows the pictures folder derived from it. The
    // same function fills the options below, so the folder shown is the one used.
    CsvExportDialog choices(parent, picturesFolderFor(csvFile));
    if (platform::dialogs().runModal(&choices) != QDialog::Accepted)
        return;

    tools::ExportOptions options;
    options.byteOrderMark = choices.forSpreadsheets();
    if (choices.withPictures())
        options.picturesFolder = picturesFolderFor(csvFile);
    options.records = records;
    tools::ExportResult result;
    const QString shown = QDir::toNativeSeparators(csvFile);
    // The work runs on another thread and writes to `result` by reference. That holds because
    // runWithProgress() returns only after the work has ended, so `result` is neither gone nor
    // read too early.
    if (!runWithProgress(parent, lang::text(Added::WritingCsv).arg(shown),
                         [&](const tools::TransferProgress &progress) {
                             result = tools::exportCsv(atlas, csvFile, options, progress);
                         })) {
        report(parent, lang::text(Added::ExportCancelled), {});
        return;
    }
    // The path goes in last: put in earlier, a "%2" in a file name would be replaced by a later
    // arg().
    report(parent,
           lang::text(Added::ExportDoneCounts).arg(result.records).arg(result.pictures).arg(shown),
           result.notes);
}

bool importCsvCommand(QWidget *parent, const engine::AtlasLink::Address &atlas,
                      const QString & /*folder*/) {
    platform::FileDialogRequest request = csvRequest(Added::CsvImportTitle);
    request.mustExist = true;
    const QString csvFile = platform::openFileFor(QStringLiteral("CsvImport"), parent, request);
    if (csvFile.isEmpty())
        return false;

    tools::ImportResult result;
    if (!runWithProgress(parent,
                         lang::text(Added::ReadingCsv).arg(QDir::toNativeSeparators(csvFile)),
                         [&](const tools::TransferProgress &progress) {
                             result = tools::importCsv(atlas, csvFile, progress);
                         })) {
        report(parent, lang::text(Added::ImportCancelled), {});
        return false;
    }
    report(parent, lang::text(Added::ImportDoneCounts).arg(result.records).arg(result.pictures),
           result.notes);
    // An import that ends well but finds no records also returns false, after its message with the
    // count 0.
    return result.records > 0;
}

} // namespace florasta::transfer
