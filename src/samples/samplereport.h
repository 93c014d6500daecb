#pragma once

#include "measure/pollenshares.h"
#include "measure/samples.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace florasta::samples {

// The texts of a report in the language in force.
struct ReportTexts {
    QString title;          // "Pollen spectrum of %1"
    QStringList fieldNames; // date, apiary, place, objective, notes
    QStringList headers;    // the counts table's columns (the key column is left out)
    QStringList classNames; // predominant to minor
    QString total;          // "%1 grains counted"
    QString statement;      // "predominant pollen: %1, %2 %", already filled in; may be empty
    QString warning;        // the too-few-grains warning, already filled in; may be empty
};

// One page: the sample's data, the table of counts with shares and classes, the chart, the
// statement and the warning. A table longer than the page goes on over further pages.
void paintReport(QPagedPaintDevice &device, const measure::Sample &sample,
                 const measure::Spectrum &spectrum, const ReportTexts &texts);

// Writes the report as a PDF file; raises florasta::Error when the file cannot be written.
void writeReportPdf(const QString &path, const measure::Sample &sample,
                    const measure::Spectrum &spectrum, const ReportTexts &texts);

// The counts for a spreadsheet: RFC 4180, UTF-8, one row per kind of grain with its count,
// share and class, the most grains first; the header row holds `headers`.
QByteArray countsCsv(const measure::Spectrum &spectrum, const QStringList &headers,
                     const QStringList &classNames);

} // namespace florasta::samples
