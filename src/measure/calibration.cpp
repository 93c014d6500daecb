/*
 * Derives a microscope scale from a measured line and converts the list of named scales to and
 * from one settings string. Reading drops bad entries one by one, so the rest of the list
 * survives.
 */
#include "calibration.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace florasta::measure {

std::optional<double> scaleFromLine(double pixels, double micrometres) {
    // Written as !(x > 0) so that NaN is refused too. A line of 200 pixels over 100 micrometres
    // gives 0.5.
    if (!(pixels > 0) || !(micrometres > 0) || !std::isfinite(pixels) ||
        !std::isfinite(micrometres))
        return std::nullopt;
    return micrometres / pixels;
}

QString objectivesSetting(const QList<Objective> &objectives) {
    QStringList entries;
    for (const Objective &objective : objectives) {
        // Encoding turns ";" and "=" inside a name into percent codes, so both stay free as
        // separators.
        entries.append(QString::fromLatin1(objective.name.toUtf8().toPercentEncoding()) +
                       QLatin1Char('=') + QString::number(objective.micrometresPerPixel, 'g', 12));
    }
    return entries.join(QLatin1Char(';'));
}

QList<Objective> objectivesFromSetting(const QString &text) {
    QList<Objective> objectives;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // Skips an entry with no "=" (-1) as well as one with an empty name (0).
        if (equals <= 0)
            continue;
        bool ok = false;
        const double scale = entry.mid(equals + 1).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(scale) || scale <= 0)
            continue;
        const QString name =
            QString::fromUtf8(QByteArray::fromPercentEncoding(entry.left(equals).toLatin1()));
        // Names are compared once decoded, and only with entries already accepted:
        // "40x=abc;40x=0.25" yields 40x at 0.25.
        const bool known = std::any_of(objectives.cbegin(), objectives.cend(),
                                       [&](const Objective &o) { return o.name == name; });
        if (!name.trimmed().isEmpty() && !known)
            objectives.append({name, scale});
    }
    return objectives;
}

} // namespace florasta::measure
