/*
 * Passes the atlas print menu command to the print module.
 */
#include "tmain1.h"

#include "print/printcommands.h"

namespace florasta::shell {

void TMain1::PrintAtlas1Click() {
    print::printAtlasCommand(m_context, this);
}

} // namespace florasta::shell
