#pragma once

#include <QString>
#include <QStringList>

namespace florasta::bench {

// A generated atlas of `records` plants, each with four small pictures, made once and kept under
// $FLORASTA_BENCH_DIR (default: the system's temporary directory) for later runs.
// Returns the database directory.
QString atlasDirectory(int records);

// Plant names, botanic names and local names of the atlas, in random order, for key searches.
QStringList atlasKeys(int records, const char *column);

// Resident memory of this process in bytes.
long residentBytes();

} // namespace florasta::bench
