#pragma once

#include <QStringList>

namespace florasta::engine {
class Connection;
}

namespace florasta::measure {

// The schema step of the atlas file (PRAGMA user_version) that brings the tables of grain
// measurements, honey samples and their counts. They sit beside the pollen table, which keeps
// its columns, so a program that knows only the pollen table reads the atlas as before.
inline constexpr int MeasureSchemaVersion = 2;

// Whether the atlas holds every table, index and trigger of this step.
bool hasMeasureTables(engine::Connection &db);

// What `floratab check` finds wrong in them: part of the step missing, measurements of records
// that no longer exist, counts of samples that no longer exist. Empty for an atlas without the
// step (it has never been used there) and for a sound one.
QStringList checkMeasureTables(engine::Connection &db);

// Creates what is missing in one transaction that also raises user_version to at least
// MeasureSchemaVersion; no effect on an atlas that has it all. Raises EngineError.
void ensureMeasureTables(engine::Connection &db);

} // namespace florasta::measure
