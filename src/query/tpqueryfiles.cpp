// Query files, printer set-up and printing the statement.
#include "tpquery.h"

#include "querybuilderstate.h"
#include "queryfile.h"

#include "app/programcontext.h"
#include "platform/error.h"
#include "platform/ui/handlerguard.h"

#include <QDir>
#include <QListView>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTextCursor>
#include <QTextDocument>

namespace florasta::query {

// Serves saving and loading alike, so each starts from the file last chosen in either. An empty
// result means that no file was chosen; the remembered name is then kept and the callers do
// nothing.
QString TPQuery::chooseQueryFile(const QString &title) {
    const auto request = queryFileRequest(title, m_context.values().programDir, m_lastQueryFile);
    const QString chosen = withQueryExtension(platform::dialogs().openFile(this, request));
    if (!chosen.isEmpty())
        m_lastQueryFile = chosen;
    return chosen;
}

void TPQuery::SpeedButton9Click() {
    platform::guarded(this, [&] {
        const QString path = chooseQueryFile(QStringLiteral("Save sql"));
        if (!path.isEmpty())
            saveQueryFile(path, m_composer.lines());
    });
}

void TPQuery::SaveQuery1Click() {
    SpeedButton9Click();
}

void TPQuery::SpeedButton10Click() {
    platform::guarded(this, [&] {
        const QString path = chooseQueryFile(QStringLiteral("Load Sql"));
        if (path.isEmpty())
            return;
        // Read first: a file that cannot be read leaves the statement as it was.
        const QStringList lines = loadQueryFile(path);
        m_composer.setLines(lines);
        setStatementLines();
    });
}

void TPQuery::LoadQuery1Click() {
    SpeedButton10Click();
}

void TPQuery::PrinterSetup1Click() {
    platform::guarded(this, [&] {
        // Works on the printer held by m_state, the same one Printquery1Click prints with, so the
        // settings made here apply there.
        QPageSetupDialog dialog(&m_state.printer(), this);
        dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
        platform::dialogs().runModal(&dialog);
    });
}

void TPQuery::Printquery1Click() {
    platform::guarded(this, [&] {
        QPrinter &printer = m_state.printer();
        // Printing to a file is offered and ticked: a PDF beside the user's documents unless
        // the user names another file or picks a printer.
        if (printer.outputFileName().isEmpty()) {
            const QString folder =
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            // Set only when the printer has no file name yet, so a name from an earlier print is
            // kept. The .pdf ending also makes QPrinter write PDF.
            printer.setOutputFileName(QDir(folder).filePath(QStringLiteral("query.pdf")));
        }
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintDialog1"));
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        // A cancelled dialog prints nothing, though the file name set above stays with the
        // printer.
        if (platform::dialogs().runModal(&dialog) != QDialog::Accepted)
            return;
        printStatement(printer);
    });
}

// Lays the statement out as plain text in the window's font, one line each, and adds the results
// below it after a gap.
void TPQuery::printStatement(QPrinter &printer) {
    QTextDocument document;
    document.setDefaultFont(font());
    QTextCursor cursor(&document);
    cursor.insertText(m_composer.lines().join(QLatin1Char('\n')));
    // Results go in only if the list is showing and has rows. isHidden asks about the list itself,
    // whereas isVisible would also be false when a parent is not shown.
    if (!ListBox2->isHidden() && m_results->rowCount() > 0) {
        cursor.insertText(QStringLiteral("\n\n"));
        cursor.insertText(m_results->stringList().join(QLatin1Char('\n')));
    }
    document.print(&printer);
    // QTextDocument::print returns nothing, so the printer's state afterwards is the way to learn
    // of a failure. The message names the output file if there is one, otherwise the printer.
    if (printer.printerState() == QPrinter::Error)
        throw Error(QStringLiteral("Cannot print to %1")
                        .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                : printer.outputFileName()));
}

} // namespace florasta::query
