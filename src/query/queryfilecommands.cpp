/*
 * Carries out the file and printer commands on a statement handed in as lines. Save and load both
 * go through chooseFile, which remembers the last chosen name for the next dialog, and leave
 * reading and writing to the query file functions. The printer belongs to the caller, so what
 * printerSetup changes reaches print only if both are given the same one.
 */
#include "queryfilecommands.h"
#include "lang/addedtexts.h"

#include "queryfile.h"

#include "platform/error.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

namespace florasta::query {

QueryFileCommands::QueryFileCommands(QWidget *window, QString userDir)
    : m_window(window)
    , m_userDir(std::move(userDir)) {}

QString QueryFileCommands::chooseFile(const QString &title, const QString &acceptLabel) {
    // Both commands choose with the open-file dialog, which asks nothing about an existing file.
    auto request = queryFileRequest(title, m_userDir, m_lastFile);
    request.acceptLabel = acceptLabel;
    const QString chosen = withQueryExtension(platform::dialogs().openFile(m_window, request));
    // A cancelled dialog keeps the earlier name on offer. The name is remembered before the file
    // is read or written, so one that fails is offered again.
    if (!chosen.isEmpty())
        m_lastFile = chosen;
    return chosen;
}

void QueryFileCommands::save(const QStringList &statement) {
    // A text of our own: the open-file dialog would otherwise offer "Open" for saving.
    const QString path =
        chooseFile(QStringLiteral("Save sql"), lang::text(lang::Added::SaveButton));
    if (!path.isEmpty())
        saveQueryFile(path, statement);
}

std::optional<QStringList> QueryFileCommands::load() {
    const QString path = chooseFile(QStringLiteral("Load Sql"));
    // Nothing chosen is told apart from an empty file, which would come back as a list and replace
    // the statement.
    if (path.isEmpty())
        return std::nullopt;
    return loadQueryFile(path);
}

void QueryFileCommands::printerSetup(QPrinter &printer) {
    QPageSetupDialog dialog(&printer, m_window);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    platform::dialogs().runModal(&dialog);
}

void QueryFileCommands::print(QPrinter &printer, const QStringList &statement,
                              const QStringList &results) {
    // Printing to a file is offered and ticked: a PDF beside the user's documents unless the
    // user names another file or picks a printer.
    if (printer.outputFileName().isEmpty()) {
        // Done only while no output file is set, so a name chosen earlier on the same printer is
        // kept. It stays on the printer even if the dialog below is cancelled.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        printer.setOutputFileName(QDir(folder).filePath(QStringLiteral("query.pdf")));
    }
    QPrintDialog dialog(&printer, m_window);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (platform::dialogs().runModal(&dialog) != QDialog::Accepted)
        return;

    QTextDocument document;
    document.setDefaultFont(m_window->font());
    QTextCursor cursor(&document);
    cursor.insertText(statement.join(QLatin1Char('\n')));
    if (!results.isEmpty()) {
        // The first break ends the statement's last line, the second leaves the blank line before
        // the results.
        cursor.insertText(QStringLiteral("\n\n"));
        cursor.insertText(results.join(QLatin1Char('\n')));
    }
    document.print(&printer);
    // QTextDocument::print returns nothing, so a failure shows only in the printer's state. The
    // message names the output file, or the printer when no file is set.
    if (printer.printerState() == QPrinter::Error)
        throw Error(QStringLiteral("Cannot print to %1")
                        .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                : printer.outputFileName()));
}

} // namespace florasta::query
