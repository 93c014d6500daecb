#pragma once

namespace florasta::regedit {

// Shows dravell's window and runs the event loop until the window closes; returns the loop's
// exit code. Needs a QApplication.
int runProgram();

} // namespace florasta::regedit
