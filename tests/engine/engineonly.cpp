// A program linked against the engine and nothing above it, every library of its link line kept;
// tst_enginewithoutwidgets reads what it loads.
#include "engine/engineerror.h"

int main() {
    const florasta::engine::EngineError error(QStringLiteral("linked"));
    return error.message().isEmpty() ? 1 : 0;
}
