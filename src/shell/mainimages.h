#pragma once

#include <QIcon>

namespace florasta::shell {

// The main window's image list: the seven pictures its tool buttons and menu items share.
enum class MainImage { Change, Edit, Search, PicturePath, Exit, Language, PlantField };

QIcon mainImage(int index);

} // namespace florasta::shell
