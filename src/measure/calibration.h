#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace florasta::measure {

// A microscope objective the user named ("40x", "100x oil") and its scale on the camera.
struct Objective {
    QString name;
    double micrometresPerPixel = 0;
    bool operator==(const Objective &) const = default;
};

// The scale a line drawn over a stage micrometer gives: its length on the picture in pixels and
// the length the user read off the micrometer. None for a line or a length that is not above
// zero (a click without a drag, a length left empty).
std::optional<double> scaleFromLine(double pixels, double micrometres);

// The objectives as the Settings keep them: one text value, entries separated by ";", each
// "name=scale" with the name percent-encoded (it may hold any character) and the scale in
// micrometres per pixel written with a dot. Reading skips an entry that is not of that form or
// whose scale is not a finite number above zero, and keeps the first of two with one name.
QString objectivesSetting(const QList<Objective> &objectives);
QList<Objective> objectivesFromSetting(const QString &text);

// The name of the Settings value.
inline constexpr auto ObjectivesValueName = "Objectives";

} // namespace florasta::measure
