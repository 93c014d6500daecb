#pragma once

#include <QIcon>

namespace florasta::shell {

// The main window's image list: the seven pictures its tool buttons and menu items share, then
// one for each command added beside them, so no two commands look alike.
enum class MainImage {
    Change,
    Edit,
    Search,
    PicturePath,
    Exit,
    Language,
    PlantField,
    QuickSearch,
    Identify
};

QIcon mainImage(int index);

} // namespace florasta::shell
