/*
 * Passes the command line to runFloraview and returns its result.
 */
#include "shell/programstart.h"

int main(int argc, char **argv) {
    return florasta::shell::runFloraview(argc, argv);
}
