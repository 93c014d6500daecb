/*
 * Reads and writes the list of objectives as a single text value in the Settings, using the
 * conversions of the measure library.
 */
#include "objectives.h"

#include "platform/error.h"
#include "platform/settingsstore.h"

namespace florasta::measuring {

QList<measure::Objective> storedObjectives() {
    platform::SettingsStore settings;
    if (!settings.open())
        return {};
    return measure::objectivesFromSetting(
        settings.readText(QLatin1String(measure::ObjectivesValueName), QString()));
}

// Replaces the whole stored list, so callers read it first, change it and pass everything back.
void storeObjectives(const QList<measure::Objective> &objectives) {
    platform::SettingsStore settings;
    if (!settings.open())
        throw Error(settings.lastError());
    settings.writeText(QLatin1String(measure::ObjectivesValueName),
                       measure::objectivesSetting(objectives));
}

} // namespace florasta::measuring
