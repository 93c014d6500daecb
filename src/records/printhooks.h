#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::records {

// The print commands of the record window and the query builder. Their library is built after
// both windows, so the program installs them at start; a window offers a command only when it
// is installed.
struct PrintHooks {
    // The record shown, through a print preview, and straight to a PDF file.
    std::function<void(app::ProgramContext &, QWidget *parent)> printRecord;
    std::function<void(app::ProgramContext &, QWidget *parent)> saveRecordPdf;
    // The given records, in their order, as an atlas.
    std::function<void(app::ProgramContext &, QWidget *parent, const QList<qint64> &records)>
        printAtlas;
};

void setPrintHooks(PrintHooks hooks);
const PrintHooks &printHooks();

} // namespace florasta::records
