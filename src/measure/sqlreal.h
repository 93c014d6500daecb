#pragma once

#include "engine/sqlvalue.h"

namespace florasta::measure {

inline engine::SqlValue sqlReal(double value) {
    engine::SqlValue v;
    v.type = engine::SqlValue::Type::Float;
    v.real = value;
    return v;
}

// A stored number as a double, whether SQLite kept it as a real or (a whole number written by
// another tool) as an integer.
inline double realOf(const engine::SqlValue &value) {
    switch (value.type) {
    case engine::SqlValue::Type::Float:
        return value.real;
    case engine::SqlValue::Type::Integer:
        return double(value.integer);
    default:
        return 0;
    }
}

} // namespace florasta::measure
