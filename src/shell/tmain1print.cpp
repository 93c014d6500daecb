#include "tmain1.h"

#include "app/sharedatlas.h"
#include "print/printcommands.h"

namespace florasta::shell {

void TMain1::PrintAtlas1Click() {
    app::SharedAtlas::requireFolderAtlas(m_context);
    print::printAtlasCommand(m_context, this);
}

} // namespace florasta::shell
