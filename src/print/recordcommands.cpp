// The record window's commands: the record shown, previewed for a printer or saved as a PDF.
#include "printcommands.h"

#include "atlasdocument.h"
#include "plantsheet.h"
#include "printsetup.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "platform/error.h"
#include "platform/ui/commandfolders.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"
#include "records/printhooks.h"

#include <QDir>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

namespace florasta::print {

namespace {

using lang::Added;

// The record shown, what its focused control holds included; empty when there is none.
std::optional<PlantSheet> shownRecord(app::ProgramContext &context) {
    engine::Table &table = context.dataModule().Florasta();
    // sheetOfCurrentRecord raises an error when there is no current record; checking first lets
    // the commands beep instead.
    if (!table.isActive() || table.isEmpty())
        return std::nullopt;
    // Must come before the read, or text still being typed in the focused control would be missing
    // from the sheet.
    table.updateRecord();
    return sheetOfCurrentRecord(table);
}

} // namespace

// The sheet, its texts and the name column are read once, before the dialog opens, so each repaint
// of the preview shows the same record.
void printRecordCommand(app::ProgramContext &context, QWidget *parent) {
    const std::optional<PlantSheet> sheet = shownRecord(context);
    if (!sheet) {
        platform::dialogs().beep();
        return;
    }
    const SheetTexts texts = sheetTextsOf(context);
    const QString column = nameColumnOf(context);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(sheet->listName(column));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("RecordPrintPreview"));
    platform::setHelpPage(&preview, QStringLiteral("printing.html"));
    preview.setWindowTitle(itemTitle(context.text(int(Added::PrintRecordItem))));
    preview.setAccessibleName(preview.windowTitle());
    // The preview asks for its pages again whenever its page setup changes, so the handler has to
    // paint from scratch each time. It captures locals by reference; the preview is declared after
    // them and is destroyed first. An exception must not travel through a Qt signal, hence the
    // guarded call.
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
            platform::guarded(&preview, [&] { printSheet(*target, *sheet, texts, column); });
        });
    platform::dialogs().runModal(&preview);
}

void saveRecordPdfCommand(app::ProgramContext &context, QWidget *parent) {
    const std::optional<PlantSheet> sheet = shownRecord(context);
    if (!sheet) {
        platform::dialogs().beep();
        return;
    }
    const QString column = nameColumnOf(context);
    platform::FileDialogRequest request;
    request.title = itemTitle(context.text(int(Added::SaveRecordPdfItem)));
    request.fileName = pdfFileName(sheet->listName(column), QStringLiteral("record"));
    request.filter = context.text(int(Added::PdfFiles)) + QStringLiteral("|*.pdf");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString path = platform::saveFileFor(QStringLiteral("RecordPdf"), parent, request);
    // Without a path there is nothing to write, and the command ends without a message.
    if (path.isEmpty())
        return;

    const QString cannot =
        context.text(int(Added::CannotPrint)).arg(QDir::toNativeSeparators(path));
    // Written whole or not at all: a file the user had keeps its pages when this one fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(cannot + u' ' + file.errorString());
    {
        // The block destroys the writer before commit(), so the PDF is finished by the time the
        // file is closed and renamed. If printSheet throws, commit() is not reached and the
        // QSaveFile discards what it holds.
        QPdfWriter writer(&file);
        writer.setPageLayout(pdfPageLayout(localeOf(context)));
        writer.setTitle(sheet->listName(column));
        writer.setCreator(QStringLiteral("Florasta"));
        printSheet(writer, *sheet, sheetTextsOf(context), column);
    }
    // A write error, such as a full disk, may come to light only here: QSaveFile remembers it and
    // refuses to commit.
    if (!file.commit())
        throw Error(cannot + u' ' + file.errorString());
}

void installPrintCommands() {
    records::PrintHooks hooks;
    hooks.printRecord = printRecordCommand;
    hooks.saveRecordPdf = saveRecordPdfCommand;
    // The hook passes a list, so the optional is set even when that list is empty; an empty
    // selection does not turn into every plant.
    hooks.printAtlas = [](app::ProgramContext &context, QWidget *parent,
                          const QList<qint64> &records) {
        printAtlasCommand(context, parent, records);
    };
    records::setPrintHooks(std::move(hooks));
}

} // namespace florasta::print
