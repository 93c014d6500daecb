#pragma once

#include "samples.h"

#include <optional>

namespace florasta::measure {

// How much of a honey's pollen one plant gives.
enum class FrequencyClass { Predominant, Secondary, ImportantMinor, Minor };

// The lower limits of the classes in per cent and the fewest grains a spectrum is trusted on; a
// laboratory following its own method sets them in the Settings. A share on a limit belongs to
// the class below it for "predominant" (more than 45 %) and to the class above it for the
// others (16 % is secondary, 3 % important minor).
struct SpectrumLimits {
    double predominantAbove = 45;
    double secondaryFrom = 16;
    double importantMinorFrom = 3;
    qint64 minimumGrains = 500;
};

struct SpectrumRow {
    GrainCount count;
    double percent = 0; // to one decimal, as shown; the class is read from it
    FrequencyClass frequency = FrequencyClass::Minor;
};

struct Spectrum {
    qint64 total = 0;
    QList<SpectrumRow> rows;           // most grains first, ties by name
    std::optional<int> predominantRow; // the row of the predominant plant, when there is one
    bool tooFewGrains = false;         // fewer grains than the limits' minimum
};

FrequencyClass frequencyClass(double percent, const SpectrumLimits &limits = {});
Spectrum spectrumOf(const QList<GrainCount> &counts, const SpectrumLimits &limits = {});

} // namespace florasta::measure
