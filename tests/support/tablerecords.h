#pragma once

#include "engine/table.h"

namespace florasta::support {

// Opens the table when it is closed and counts its records by stepping through them, as a user
// would see them. Header only: its users link the engine, which this support library does not.
inline int recordCount(engine::Table &table) {
    table.open();
    int records = 0;
    for (table.first(); !table.eof(); table.next())
        ++records;
    return records;
}

} // namespace florasta::support
