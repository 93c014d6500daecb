// The atlas command of the main window and the query builder: choices, then the pages made off
// the GUI thread with progress and Cancel.
#include "printcommands.h"

#include "atlasdocument.h"
#include "atlasprintdialog.h"
#include "atlasreader.h"
#include "printsetup.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "data/pollenschema.h"
#include "engine/atlaslink.h"
#include "lang/addedtexts.h"
#include "platform/error.h"
#include "platform/ui/commandfolders.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/helpviewer.h"
#include "records/pendingedit.h"
#include "transfer/transferrun.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

namespace florasta::print {

namespace {

using lang::Added;

// Where the pages go: a PDF file, written whole or not at all, or a printer.
struct Output {
    // Either pdfFile and pdfLayout are set, or printer is; an empty pdfFile therefore requires a
    // printer. The printer is not owned and must outlive the run.
    QString pdfFile;
    QPageLayout pdfLayout;
    QPrinter *printer = nullptr;

    QString shown() const {
        return pdfFile.isEmpty() ? printer->printerName() : QDir::toNativeSeparators(pdfFile);
    }
};

// The work of the run, done off the GUI thread: it opens its own read-only link from the address
// and gets texts and options ready-made, so it needs neither the program context nor a widget.
// Failures to open or commit the PDF leave as Error, a cancelled run as TransferCancelled.
AtlasResult printTo(const Output &output, const engine::AtlasLink::Address &atlas,
                    const std::optional<QList<qint64>> &records, const SheetTexts &texts,
                    const AtlasOptions &options, const QString &cannot,
                    const tools::TransferProgress &progress) {
    AtlasReader reader(engine::AtlasLink::open(atlas, engine::AtlasLink::Access::ReadOnly));
    // No list means the whole atlas. With nothing chosen it returns before a file is opened or a
    // page is started.
    const QList<qint64> chosen = records ? *records : reader.allRecords();
    if (chosen.isEmpty())
        return {};
    if (output.printer) {
        try {
            return printAtlas(*output.printer, reader, chosen, texts, options, progress);
        } catch (const tools::TransferCancelled &) {
            // Withdrawn before the painter ends, so no half atlas reaches the printer.
            output.printer->abort();
            throw;
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so an
    // exception on the way, Cancel included, leaves an earlier PDF as it was.
    QSaveFile file(output.pdfFile);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(cannot + u' ' + file.errorString());
    AtlasResult result;
    {
        // The writer lives in its own block so that it is finished with the file before commit()
        // closes it.
        QPdfWriter writer(&file);
        writer.setPageLayout(output.pdfLayout);
        writer.setTitle(options.title);
        writer.setCreator(QStringLiteral("Florasta"));
        result = printAtlas(writer, reader, chosen, texts, options, progress);
    }
    // Every record gone since it was chosen: no file for an atlas of nothing.
    if (result.plants > 0 && !file.commit())
        throw Error(cannot + u' ' + file.errorString());
    return result;
}

} // namespace

void printAtlasCommand(app::ProgramContext &context, QWidget *parent,
                       const std::optional<QList<qint64>> &records) {
    // An empty list differs from no list: it means a choice without records, which gets a beep,
    // while no list asks for every record.
    if (records && records->isEmpty()) {
        platform::dialogs().beep();
        return;
    }
    // A record being edited is posted first, so the pages show what the user sees.
    if (!records::settlePendingEdit(context.dataModule().Florasta(), parent))
        return;
    AtlasPrintDialog choices(parent);
    if (platform::dialogs().runModal(&choices) != QDialog::Accepted)
        return;

    // Everything that depends on the context or the dialog is read here, before the run starts.
    const QLocale locale = localeOf(context);
    AtlasOptions options;
    options.title = choices.title();
    options.date = locale.toString(QDate::currentDate(), QLocale::LongFormat);
    options.compact = choices.compact();
    // Sorting by name is asked for only when the whole atlas is printed, not for a list handed in.
    options.sortByName = !records;
    options.nameColumn = nameColumnOf(context);
    options.locale = locale;

    Output output;
    // Declared outside the branches because output.printer may point to it until the run is over.
    QPrinter printer(QPrinter::HighResolution);
    if (choices.toPdf()) {
        platform::FileDialogRequest request;
        request.title = context.text(int(Added::AtlasDialogTitle));
        request.fileName = pdfFileName(options.title, QStringLiteral("atlas"));
        request.filter = context.text(int(Added::PdfFiles)) + QStringLiteral("|*.pdf");
        request.defaultSuffix = QStringLiteral("pdf");
        // An empty name means the user gave up the file dialog; the command ends without a
        // message.
        output.pdfFile = platform::saveFileFor(QStringLiteral("AtlasPdf"), parent, request);
        if (output.pdfFile.isEmpty())
            return;
        output.pdfLayout = pdfPageLayout(locale);
    } else {
        printer.setDocName(options.title);
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("AtlasPrintDialog1"));
        platform::setHelpPage(&dialog, QStringLiteral("printing.html"));
        dialog.setAccessibleName(context.text(int(Added::AtlasDialogTitle)));
        if (platform::dialogs().runModal(&dialog) != QDialog::Accepted)
            return;
        // A printer told to print to a file writes it as the PDF choice does: whole or not at
        // all.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            // From here on the printer object only supplies the file name and page layout; printTo
            // writes through QSaveFile, since output.printer stays null.
            output.pdfFile = printer.outputFileName();
            output.pdfLayout = printer.pageLayout();
        } else {
            output.printer = &printer;
        }
    }

    // The address is taken now, so that the run can open a link of its own instead of sharing the
    // data module's.
    const engine::AtlasLink::Address atlas =
        engine::AtlasLink::addressOf(context.dataModule().Florasta());
    const SheetTexts texts = sheetTextsOf(context);
    // Names the target once for both failures in printTo, which add the file's own error text
    // after it.
    const QString cannot = context.text(int(Added::CannotPrint)).arg(output.shown());
    AtlasResult result;
    const bool finished = transfer::runWithProgress(
        parent, context.text(int(Added::MakingAtlas)).arg(output.shown()),
        [&](const tools::TransferProgress &progress) {
            // The lambda holds references to locals of this function, and result is read right
            // after the call, so the run must be over when runWithProgress returns.
            result = printTo(output, atlas, records, texts, options, cannot, progress);
        });
    const QString title = platform::applicationTitle();
    // Cancel is tested first: result was then never assigned, and its count would say nothing
    // about the run.
    if (!finished) {
        platform::dialogs().message(parent, title, context.text(int(Added::AtlasCancelled)),
                                    platform::Dialogs::Icon::Information);
    } else if (result.plants == 0) {
        platform::dialogs().message(parent, title, context.text(int(Added::NothingToPrint)),
                                    platform::Dialogs::Icon::Information);
    } else {
        // The counts go in before the name. Each arg fills the lowest marker left, so a file
        // called "a%2.pdf" put in earlier would have a later value written into its name.
        platform::dialogs().message(parent, title,
                                    context.text(int(Added::AtlasDone))
                                        .arg(result.plants)
                                        .arg(result.pages)
                                        .arg(output.shown()),
                                    platform::Dialogs::Icon::Information);
    }
}

} // namespace florasta::print
