#pragma once

#include "platform/error.h"

#include <QtGlobal>

#include <functional>

namespace florasta::tools {

// Told how far a long import or export has come (`done` of `total` records); answers false to
// stop it. Called from the thread doing the work.
using TransferProgress = std::function<bool(qint64 done, qint64 total)>;

// Raised when the progress callback asked to stop; what was begun has been undone.
class TransferCancelled : public Error {
public:
    TransferCancelled()
        : Error(QStringLiteral("cancelled")) {}
};

} // namespace florasta::tools
