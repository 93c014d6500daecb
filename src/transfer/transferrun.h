#pragma once

#include "transferprogress.h"

#include <QString>

#include <functional>

class QWidget;

namespace florasta::transfer {

// Runs `work` on the thread pool while a progress dialog saying `label` shows how far it has
// come, the window staying painted and its Cancel asking the work to stop. Returns false when
// the work was cancelled; raises the work's own error on the calling thread once it has ended,
// for the handler's error boundary to report.
bool runWithProgress(QWidget *parent, const QString &label,
                     const std::function<void(const tools::TransferProgress &)> &work);

} // namespace florasta::transfer
