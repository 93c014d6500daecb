/*
 * Pairs the atlas's pollen columns with the old table's fields by name, in two passes. The first
 * walks the columns and records a source for each; the second looks for fields that no column
 * claims. A mismatch raises no error but becomes a note, which the import copies into its report.
 */
#include "fieldmap.h"

namespace florasta::legacy {
namespace {

using data::ColumnKind;
using T = ParadoxType;

// A numbering column also takes plain Long and Short fields, since integerValue decodes them the
// same way. A type code not listed for the kind is refused.
bool fits(ColumnKind kind, quint8 type) {
    switch (kind) {
    case ColumnKind::AutoInc:
        return type == quint8(T::AutoIncrement) || type == quint8(T::Long) ||
               type == quint8(T::Short);
    case ColumnKind::Text:
        return type == quint8(T::Alpha);
    case ColumnKind::Logical:
        return type == quint8(T::Logical);
    case ColumnKind::Memo:
        return type == quint8(T::Memo) || type == quint8(T::FormattedMemo);
    case ColumnKind::Graphic:
        return type == quint8(T::Graphic) || type == quint8(T::Blob);
    }
    return false;
}

} // namespace

FieldMap mapFields(const ParadoxTable &table) {
    FieldMap map;
    for (const data::PollenColumn &column : data::pollenColumns()) {
        const QString name = QLatin1StringView(column.name);
        const ParadoxField *field = table.field(name);
        if (!field) {
            map.notes
                << QStringLiteral("the old table has no field \"%1\"; it is left empty").arg(name);
        } else if (!fits(column.kind, field->type)) {
            map.notes << QStringLiteral("field \"%1\" is of type %2, which does not fit; it is "
                                        "left empty")
                             .arg(field->name)
                             .arg(field->type);
            // Cleared only after the note has used it; from here on a field of the wrong type
            // counts as an absent one.
            field = nullptr;
        }
        // Added even without a field, so that the entries keep the order of pollenColumns(), in
        // which insertSql also names its columns.
        map.columns << ColumnSource{&column, field};
    }
    for (const ParadoxField &field : table.fields()) {
        if (!data::findPollenColumn(field.name)) {
            map.notes << QStringLiteral("field \"%1\" of the old table has no place in the "
                                        "atlas; its values are not imported")
                             .arg(field.name);
        }
    }
    return map;
}

} // namespace florasta::legacy
