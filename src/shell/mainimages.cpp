#include "mainimages.h"

#include <array>

namespace florasta::shell {

QIcon mainImage(int index) {
    static const std::array<const char *, 7> files = {
        ":/images/change.svg",      ":/images/edit.svg", ":/images/search.svg",
        ":/images/picturepath.svg", ":/images/exit.svg", ":/images/language.svg",
        ":/images/plantfield.svg",
    };
    if (index < 0 || index >= int(files.size()))
        return {};
    return QIcon(QString::fromLatin1(files[std::size_t(index)]));
}

} // namespace florasta::shell
