#pragma once

#include <QString>
#include <QStringList>

namespace florasta::bench {

// A generated atlas of `records` plants as users keep them: about one record in a hundred with
// its four pictures (each a bitmap of about 100 KB), the rest without pictures. Made once and
// kept under $FLORASTA_BENCH_DIR (default: the system's temporary directory) for later runs.
// Returns the database directory.
QString atlasDirectory(int records);
QString atlasFile(int records);

// Plant names, botanic names and local names of the atlas, in random order, for key searches.
QStringList atlasKeys(int records, const char *column);

// The pollen table's columns but the pictures, in record order, as the cursor reads them.
QString recordColumns();

// Resident memory of this process in bytes.
long residentBytes();

} // namespace florasta::bench
