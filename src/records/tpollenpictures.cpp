// The four picture pages of the record window.
#include "tpollen.h"
#include "tpollenui.h"

namespace florasta::records {

void TPollen::buildPicturePages() {}

void TPollen::bindPicturePages(engine::Table *) {}

} // namespace florasta::records
