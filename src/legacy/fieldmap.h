#pragma once

#include "data/pollenschema.h"
#include "paradoxtable.h"

#include <QList>
#include <QStringList>

namespace florasta::legacy {

// Which field of the old table fills each pollen column: matched by name, letter case ignored,
// never by position, and only when the field's type can hold the column's values.
struct ColumnSource {
    const data::PollenColumn *column;
    const ParadoxField *field; // nullptr: the column stays empty
};

struct FieldMap {
    QList<ColumnSource> columns; // the 24 pollen columns in record order
    // Columns the table lacks or holds in a type that does not fit, and fields of the table
    // that have no column: each in words, for the report.
    QStringList notes;
};

FieldMap mapFields(const ParadoxTable &table);

} // namespace florasta::legacy
