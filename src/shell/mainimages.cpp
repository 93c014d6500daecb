/*
 * Turns a MainImage number into an icon by its position in a table of resource paths.
 */
#include "mainimages.h"

#include <array>

namespace florasta::shell {

QIcon mainImage(int index) {
    // The order must be that of MainImage: PlantField is 6 and picks plantfield.svg.
    static const std::array<const char *, 9> files = {
        ":/images/change.svg",      ":/images/edit.svg",        ":/images/search.svg",
        ":/images/picturepath.svg", ":/images/exit.svg",        ":/images/language.svg",
        ":/images/plantfield.svg",  ":/images/quicksearch.svg", ":/images/identify.svg",
    };
    // A number outside 0 to 8 gives an empty icon.
    if (index < 0 || index >= int(files.size()))
        return {};
    return QIcon(QString::fromLatin1(files[std::size_t(index)]));
}

} // namespace florasta::shell
