/*
 * Turns the grain counts of a sample into percentages, classes and a sorted table. spectrumOf adds
 * up the grains first, as each share needs the full total, then lets frequencyClass rate the
 * rounded share. Kinds without grains get no row.
 */
#include "pollenshares.h"

#include <algorithm>
#include <cmath>

namespace florasta::measure {

FrequencyClass frequencyClass(double percent, const SpectrumLimits &limits) {
    if (percent > limits.predominantAbove)
        return FrequencyClass::Predominant;
    if (percent >= limits.secondaryFrom)
        return FrequencyClass::Secondary;
    if (percent >= limits.importantMinorFrom)
        return FrequencyClass::ImportantMinor;
    return FrequencyClass::Minor;
}

Spectrum spectrumOf(const QList<GrainCount> &counts, const SpectrumLimits &limits) {
    Spectrum spectrum;
    for (const GrainCount &count : counts)
        spectrum.total += std::max<qint64>(0, count.grains);
    for (const GrainCount &count : counts) {
        if (count.grains <= 0)
            continue;
        SpectrumRow row;
        row.count = count;
        // Scaling by 1000 before rounding leaves one decimal: 1 grain of 3 gives 333.3, then 333,
        // then 33.3. The total cannot be zero here, since this row's own grains are in it.
        row.percent = std::round(double(count.grains) * 1000.0 / double(spectrum.total)) / 10.0;
        row.frequency = frequencyClass(row.percent, limits);
        spectrum.rows.append(row);
    }
    std::stable_sort(spectrum.rows.begin(), spectrum.rows.end(),
                     [](const SpectrumRow &a, const SpectrumRow &b) {
                         if (a.count.grains != b.count.grains)
                             return a.count.grains > b.count.grains;
                         return a.count.kind.name.localeAwareCompare(b.count.kind.name) < 0;
                     });
    // Shares fall with the grain counts, so after the sort the first row is predominant if any is.
    if (!spectrum.rows.isEmpty() && spectrum.rows.first().frequency == FrequencyClass::Predominant)
        spectrum.predominantRow = 0;
    spectrum.tooFewGrains = spectrum.total < limits.minimumGrains;
    return spectrum;
}

} // namespace florasta::measure
