/*
 * Keeps one program-wide set of print commands, empty until setPrintHooks replaces the set as a
 * whole.
 */
#include "printhooks.h"

namespace florasta::records {

namespace {

PrintHooks &installed() {
    static PrintHooks hooks;
    return hooks;
}

} // namespace

void setPrintHooks(PrintHooks hooks) {
    installed() = std::move(hooks);
}

const PrintHooks &printHooks() {
    return installed();
}

} // namespace florasta::records
