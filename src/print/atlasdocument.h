#pragma once

#include "sheetlayout.h"
#include "sheettexts.h"

#include "transferprogress.h"

#include <QList>
#include <QLocale>
#include <QString>

class QPagedPaintDevice;

namespace florasta::print {

class AtlasReader;

struct AtlasOptions {
    QString title;
    QString date; // as the title page prints it
    // Two sheets share a page.
    bool compact = false;
    // The sheets in the order of their names, as the contents list them; else in the order
    // given.
    bool sortByName = true;
    // The column a plant is listed by: "plant", "Finname" or "Botname".
    QString nameColumn = QStringLiteral("plant");
    // Names sort by this language's rules.
    QLocale locale;
    PictureDecoder decode;
};

struct AtlasResult {
    int plants = 0;
    int pages = 0;
};

// Prints `records` as an atlas on `device`: a title page with the title, the date and the
// number of plants; the contents, by name, with the page each plant begins on; then each
// plant's sheet, one to a page or two. Every page but the title page carries its number. The
// records are read one at a time (first to measure, then to paint), so memory does not grow
// with the atlas; a record the atlas no longer has is left out. `progress` is told how far the
// work has come and can stop it: then tools::TransferCancelled is raised, and what the device
// holds is unfinished. Raises florasta::Error when the device cannot be painted on.
AtlasResult printAtlas(QPagedPaintDevice &device, AtlasReader &reader, const QList<qint64> &records,
                       const SheetTexts &texts, const AtlasOptions &options,
                       const tools::TransferProgress &progress = {});

// Prints one record's sheet (more pages only for comments that need them), each page
// numbered. Returns the number of pages. Raises florasta::Error when the device cannot be
// painted on.
int printSheet(QPagedPaintDevice &device, const PlantSheet &sheet, const SheetTexts &texts,
               const QString &nameColumn, const PictureDecoder &decode = {});

} // namespace florasta::print
