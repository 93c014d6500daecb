#pragma once

#include "errorreport.h"
#include "platform/error.h"

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace florasta::platform {

// The error boundary of every slot, handler and event override of ours. Debian's Qt is built
// without exception tables, so an exception that unwinds through Qt's code leaves Qt's state
// broken (menus stop triggering, for one). A handler body runs inside `guarded`; whatever it
// raises is shown in the application's error report and the handler returns normally. Returns
// whether the body finished without an error, so a caller can stop a chain of steps.
template <typename Body> bool guarded(QWidget *parent, Body &&body) noexcept {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const Error &error) {
        reportError(error.message(), parent);
    } catch (const std::exception &error) {
        reportError(QString::fromLocal8Bit(error.what()), parent);
    } catch (...) {
        reportError(QStringLiteral("An unexpected error occurred"), parent);
    }
    return false;
}

} // namespace florasta::platform
