#include "platform/ui/guardedapplication.h"
#include "regedit/program.h"

int main(int argc, char *argv[]) {
    // The handlers report their own failures; the application is the last net, so that nothing a
    // handler lets slip ends the program.
    florasta::platform::GuardedApplication app(argc, argv, QStringLiteral("Dravell"));
    return florasta::regedit::runProgram();
}
