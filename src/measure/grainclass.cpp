/*
 * Sorts a pollen grain by shape, from the ratio of its two axes, and by size, from a list of text
 * lines such as "20 - 30". Size lines are parsed into ranges on each call, and the answer is an
 * index into the caller's list, so ranges and lines must stay in step.
 */
#include "grainclass.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace florasta::measure {

namespace {

double number(const QString &text) {
    QString dotted = text;
    return dotted.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// All or nothing: one unreadable line empties the result, because skipping it would shift the
// index of those after it.
QList<SizeRange> rangesOf(const QStringList &lines) {
    QList<SizeRange> ranges;
    for (const QString &line : lines) {
        const auto range = sizeRangeOf(line);
        if (!range)
            return {};
        ranges.append(*range);
    }
    return ranges;
}

QList<SizeRange> shippedRanges() {
    return rangesOf({QStringLiteral("< 20"), QStringLiteral("20 - 30"), QStringLiteral("30 - 50"),
                     QStringLiteral("50 - 100"), QStringLiteral("> 100")});
}

} // namespace

double shownRatio(double polar, double equatorial) {
    // NaN in either axis fails these tests as well, so it also gives NaN.
    if (!(equatorial > 0) || !(polar >= 0))
        return std::numeric_limits<double>::quiet_NaN();
    // Rounds to two decimals: 45 / 40 = 1.125 becomes 1.13.
    return std::round(polar / equatorial * 100.0) / 100.0;
}

// Expects ascending limits. The first three belong to the class above them and the last three to
// the class below, so Spheroidal includes both its ends. NaN fails every comparison and would end
// up as Perprolate, so test for it beforehand.
ShapeClass shapeClass(double ratio, const ShapeLimits &shape) {
    const auto &limit = shape.limits;
    if (ratio < limit[0])
        return ShapeClass::Peroblate;
    if (ratio < limit[1])
        return ShapeClass::Oblate;
    if (ratio < limit[2])
        return ShapeClass::Suboblate;
    if (ratio <= limit[3])
        return ShapeClass::Spheroidal;
    if (ratio <= limit[4])
        return ShapeClass::Subprolate;
    if (ratio <= limit[5])
        return ShapeClass::Prolate;
    return ShapeClass::Perprolate;
}

bool SizeRange::holds(double micrometres) const {
    const bool aboveLow = lowIncluded ? micrometres >= low : micrometres > low;
    const bool belowHigh = highIncluded ? micrometres <= high : micrometres < high;
    return aboveLow && belowHigh;
}

std::optional<SizeRange> sizeRangeOf(const QString &line) {
    static const QRegularExpression between(
        QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*[-\u2013]\\s*(\\d+(?:[.,]\\d+)?)"));
    static const QRegularExpression below(QStringLiteral("<\\s*(\\d+(?:[.,]\\d+)?)"));
    static const QRegularExpression above(QStringLiteral(">\\s*(\\d+(?:[.,]\\d+)?)"));
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Tried first, as it needs two numbers; the patterns are not anchored, so a unit after the
    // numbers does no harm.
    if (const auto m = between.match(line); m.hasMatch()) {
        const double low = number(m.captured(1));
        const double high = number(m.captured(2));
        if (low > high)
            return std::nullopt;
        return SizeRange{low, high, true, true};
    }
    if (const auto m = below.match(line); m.hasMatch())
        return SizeRange{-infinity, number(m.captured(1)), false, false};
    if (const auto m = above.match(line); m.hasMatch())
        return SizeRange{number(m.captured(1)), infinity, false, false};
    return std::nullopt;
}

int sizeLineOf(double micrometres, const QStringList &sizeList) {
    if (!std::isfinite(micrometres) || micrometres < 0)
        return -1;
    QList<SizeRange> ranges = rangesOf(sizeList);
    // The shipped ranges stand in by position, shortened so that the index never passes the end of
    // the caller's list.
    if (ranges.isEmpty())
        ranges = shippedRanges().mid(0, sizeList.size());
    // Searched from the end, so a shared bound goes to the later line: 30 fits both "20 - 30" and
    // "30 - 50" and gets the second.
    for (int line = int(ranges.size()) - 1; line >= 0; --line) {
        if (ranges[line].holds(micrometres))
            return line;
    }
    // Reached when the value falls in a gap between the ranges or the list is empty.
    return -1;
}

} // namespace florasta::measure
