#pragma once

#include "platform/error.h"

namespace florasta::engine {

// A failure of the database engine. Its message says what went wrong and where (file, table,
// column, position in a statement), in words a user can act on.
class EngineError : public florasta::Error {
public:
    using Error::Error;
};

} // namespace florasta::engine
