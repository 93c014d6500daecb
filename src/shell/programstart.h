#pragma once

namespace florasta::shell {

// The whole of floraview: start-up in its fixed order, then the event loop.
int runFloraview(int argc, char **argv);

} // namespace florasta::shell
