#include "searchfields.h"

#include "data/characteristics.h"

#include <array>

namespace florasta::query {

namespace {

// The fields around the characteristics: two names before them, the comments after.
constexpr SearchFieldInfo PlantName{1, 349, 384, nullptr};
constexpr SearchFieldInfo BotanicName{2, 350, 385, nullptr};
constexpr SearchFieldInfo Comments{CommentsField, 359, 394, nullptr};

} // namespace

std::span<const SearchFieldInfo> searchFields() {
    static const std::array<SearchFieldInfo, 11> fields = [] {
        std::array<SearchFieldInfo, 11> all{PlantName, BotanicName};
        int number = 3;
        for (const data::Characteristic &characteristic : data::characteristics()) {
            all[size_t(number - 1)] = {number, characteristic.labelRow, characteristic.hintRow,
                                       &characteristic};
            ++number;
        }
        all[CommentsField - 1] = Comments;
        return all;
    }();
    return fields;
}

QStringList tableFieldNames() {
    // The builder's own field list names the characteristics in lower case ("psize"), as every
    // statement it has composed and every saved query file spells them.
    QStringList names{QStringLiteral("plant"), QStringLiteral("Botname")};
    for (const data::Characteristic &characteristic : data::characteristics())
        names << QString::fromLatin1(characteristic.column).toLower();
    names << QStringLiteral("comments") << QStringLiteral("Pictref") << QStringLiteral("Ppict")
          << QStringLiteral("FPict") << QStringLiteral("Dpict");
    return names;
}

} // namespace florasta::query
