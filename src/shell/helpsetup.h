#pragma once

namespace florasta::app {
class ProgramContext;
}

namespace florasta::shell {

// F1 in every window of floraview opens that window's help page, and the help window speaks the
// language in force.
void installHelp(app::ProgramContext &context);

} // namespace florasta::shell
