#include "searchfields.h"

namespace florasta::query {

namespace {

constexpr SearchFieldInfo Fields[] = {
    {1, 349, "Plant Name", 384, "Click twice for Search on Latin Name of Plant", nullptr},
    {2, 350, "Botanic Name", 385, "Click twice for Search on Local Name Of Plant", nullptr},
    {3, 351, "Size of Pollen", 386, "Click twice for Search on Size of Pollen", "ComboBox1"},
    {4, 352, "Shape", 387, "Click twice for Search on Shape of Pollen", "ComboBox2"},
    {5, 353, "Apertures", 388, "Click twice for Search on Apertures on Pollen", "ComboBox3"},
    {6, 354, "Type", 389, "Click twice for Search on Type of Pollen", "ComboBox4"},
    {7, 355, "Surface", 390, "Click twice for Search on Surface of Pollen", "ComboBox5"},
    {8, 356, "Exine", 391, "Click twice for Search on Exine of Pollen", "ComBoBox6"},
    {9, 357, "Structure", 392, "Click twice for Search on Structure of Pollen", "ComboBox7"},
    {10, 358, "Colour", 393, "Click twice for Search on Colour of Pollen", "ComboBox8"},
    {11, 359, "Comments", 394, "Click twice for Search on Comments", nullptr},
};

} // namespace

std::span<const SearchFieldInfo> searchFields() {
    return Fields;
}

QStringList tableFieldNames() {
    return {QStringLiteral("plant"),   QStringLiteral("Botname"),   QStringLiteral("psize"),
            QStringLiteral("shape"),   QStringLiteral("apertures"), QStringLiteral("type"),
            QStringLiteral("surface"), QStringLiteral("exine"),     QStringLiteral("structure"),
            QStringLiteral("colour"),  QStringLiteral("comments"),  QStringLiteral("Pictref"),
            QStringLiteral("Ppict"),   QStringLiteral("FPict"),     QStringLiteral("Dpict")};
}

} // namespace florasta::query
