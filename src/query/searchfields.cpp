#include "searchfields.h"

#include "data/characteristics.h"
#include "lang/addedtexts.h"

#include <QByteArray>
#include <QList>

#include <array>

namespace florasta::query {

namespace {

// The fields around the characteristics: two names before them, the comments after, and the
// English name last. "Plant Name" (row 349) is what the record window calls the local name.
constexpr SearchFieldInfo PlantName{1, 349, 384, "Finname", nullptr};
constexpr SearchFieldInfo BotanicName{2, 350, 385, "Botname", nullptr};
constexpr SearchFieldInfo Comments{CommentsField, 359, 394, "comments", nullptr};
constexpr SearchFieldInfo EnglishName{12, 381, int(lang::Added::EnglishNameSearchHint), "plant",
                                      nullptr};

} // namespace

std::span<const SearchFieldInfo> searchFields() {
    // The builder's statements name the characteristics in lower case ("psize"), as every
    // statement it has composed and every saved query file spells them.
    static const QList<QByteArray> lower = [] {
        QList<QByteArray> names;
        for (const data::Characteristic &characteristic : data::characteristics())
            names << QByteArray(characteristic.column).toLower();
        return names;
    }();
    static const std::array<SearchFieldInfo, SearchFieldCount> fields = [] {
        std::array<SearchFieldInfo, SearchFieldCount> all{PlantName, BotanicName};
        int number = 3;
        for (const data::Characteristic &characteristic : data::characteristics()) {
            all[size_t(number - 1)] = {number, characteristic.labelRow, characteristic.hintRow,
                                       lower.at(number - 3).constData(), &characteristic};
            ++number;
        }
        all[CommentsField - 1] = Comments;
        all[size_t(EnglishName.number - 1)] = EnglishName;
        return all;
    }();
    return fields;
}

QStringList searchFieldNames() {
    QStringList names;
    for (const SearchFieldInfo &field : searchFields())
        names << QString::fromLatin1(field.column);
    return names;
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
