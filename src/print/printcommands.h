#pragma once

#include <QList>

#include <optional>

class QWidget;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::print {

// The record the record window shows, in a print preview from which it goes to a printer or a
// PDF file. Beeps when there is no record.
void printRecordCommand(app::ProgramContext &context, QWidget *parent);
// The record the record window shows, straight to a PDF file the user names.
void saveRecordPdfCommand(app::ProgramContext &context, QWidget *parent);

// Asks for the atlas's choices, then prints `records` in their order (unset: every plant, in
// the order of their names) to a PDF file or a printer, with progress and Cancel, and says what
// was printed. A cancelled PDF leaves no file; a cancelled print job is withdrawn. Raises
// florasta::Error when the atlas cannot be read or the pages cannot be written.
void printAtlasCommand(app::ProgramContext &context, QWidget *parent,
                       const std::optional<QList<qint64>> &records = std::nullopt);

// Hands the record window and the query builder their print commands.
void installPrintCommands();

} // namespace florasta::print
