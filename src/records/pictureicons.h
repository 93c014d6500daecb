#pragma once

#include <QIcon>

namespace florasta::records {

// The picture strip's copy command as a picture: two sheets, one over the other. Drawn here, not
// taken from a font: the glyph once used for it is missing from common fonts and showed a box.
QIcon pictureCopyIcon();

} // namespace florasta::records
