/*
 * Turns the program's settings into what the print commands need: sheet texts, the column that
 * names a plant, a locale, a page layout, titles and file names. The functions keep no state of
 * their own. The locale is meant to be handed on to the page layout, so the language in force also
 * settles the paper size.
 */
#include "printsetup.h"

#include "app/programcontext.h"
#include "data/plantfield.h"

#include <QMarginsF>
#include <QPageSize>
#include <QRegularExpression>

namespace florasta::print {

SheetTexts sheetTextsOf(const app::ProgramContext &context) {
    return SheetTexts::fromRows([&context](int row) { return context.text(row); });
}

QString nameColumnOf(const app::ProgramContext &context) {
    const auto field = data::plantFieldNamed(context.values().plantField);
    return field ? data::plantFieldColumn(*field) : QStringLiteral("plant");
}

QLocale localeOf(const app::ProgramContext &context) {
    // The shipped languages, by the telephone code their files are named with.
    struct Shipped {
        const char *code;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    static const Shipped shipped[] = {
        {"44", QLocale::English, QLocale::UnitedKingdom},
        {"45", QLocale::Danish, QLocale::Denmark},
        {"49", QLocale::German, QLocale::Germany},
        {"46", QLocale::Swedish, QLocale::Sweden},
        {"47", QLocale::NorwegianBokmal, QLocale::Norway},
        {"33", QLocale::French, QLocale::France},
        {"31", QLocale::Dutch, QLocale::Netherlands},
    };
    for (const Shipped &language : shipped) {
        if (context.values().countryCode == QLatin1String(language.code))
            return QLocale(language.language, language.territory);
    }
    // The British locale counts as imperial UK, not US, and the others above are metric, so of the
    // locales returned here only one from this fallback can lead pdfPageLayout to Letter.
    return QLocale::system();
}

QPageLayout pdfPageLayout(const QLocale &locale) {
    const bool inches = locale.measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

QString itemTitle(QString item) {
    // Of a doubled ampersand the first is kept, as another follows it: "Save && &Print..." ends up
    // as "Save & Print".
    item.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    item.remove(QRegularExpression(QStringLiteral("(\\.\\.\\.|\u2026)\\s*$")));
    return item.trimmed();
}

// "Aster/alpinus" becomes "Aster_alpinus.pdf". A name of spaces alone is empty after trimming and
// takes the fallback.
QString pdfFileName(const QString &name, const QString &fallback) {
    QString safe = name.trimmed();
    safe.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    return (safe.isEmpty() ? fallback : safe) + QStringLiteral(".pdf");
}

} // namespace florasta::print
