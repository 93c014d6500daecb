#pragma once

#include "sheettexts.h"

#include <QLocale>
#include <QPageLayout>
#include <QString>

namespace florasta::app {
class ProgramContext;
}

namespace florasta::print {

// What every print command takes from the program's state.
SheetTexts sheetTextsOf(const app::ProgramContext &context);
// The column plants are named by, from the plant field setting ("plant" when it names none).
QString nameColumnOf(const app::ProgramContext &context);
// The locale of the language in force, by its country code; the system's for any other.
QLocale localeOf(const app::ProgramContext &context);
// A4, or Letter where the locale measures in inches, with 15 mm margins.
QPageLayout pdfPageLayout(const QLocale &locale);
// "NAME.pdf" without the characters file systems refuse; "FALLBACK.pdf" for an empty name.
QString pdfFileName(const QString &name, const QString &fallback);
// The menu item's text as a title: without its access key and closing dots.
QString itemTitle(QString item);

} // namespace florasta::print
