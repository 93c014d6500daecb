#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace florasta::measure {

// A grain's shape by the ratio of its polar axis P to its equatorial diameter E.
enum class ShapeClass { Peroblate, Oblate, Suboblate, Spheroidal, Subprolate, Prolate, Perprolate };

// The six ratios between the seven classes, lowest first. A ratio on a limit belongs to the
// class nearer spheroidal: the limits pair up as reciprocals (0.50 and 2.00, 0.75 and 1.33,
// 0.88 and 1.14), so a grain measured turned about (E/P) lands in the mirrored class.
struct ShapeLimits {
    std::array<double, 6> limits{0.50, 0.75, 0.88, 1.14, 1.33, 2.00};
};

// The ratio as shown, to two decimals; the class is taken from it, so the class never
// disagrees with the figure a user reads beside it.
double shownRatio(double polar, double equatorial);
ShapeClass shapeClass(double ratio, const ShapeLimits &limits = {});

// The range of sizes, in micrometres, that one line of a size list names: "< 20 µm",
// "Small 20 - 30 µm", "Very large >100 µm". A range's ends are part of it ("20 - 30" holds 20
// and 30); "<" and ">" leave their number out.
struct SizeRange {
    double low = 0;
    double high = 0;
    bool lowIncluded = false;
    bool highIncluded = false;
    bool holds(double micrometres) const;
};
std::optional<SizeRange> sizeRangeOf(const QString &line);

// The line of a size list whose range holds a grain's longest axis; a size on the end two
// lines share ("20 - 30", "30 - 50") belongs to the larger class. A list with a line that
// names no range (a user's own wording) is read by the ranges of the lists every language
// ships (< 20, 20 - 30, 30 - 50, 50 - 100, > 100 µm), line by line. -1 when no line holds it.
int sizeLineOf(double micrometres, const QStringList &sizeList);

} // namespace florasta::measure
