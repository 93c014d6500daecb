#include "criterialists.h"

#include "platform/ansitext.h"

#include <QComboBox>

namespace florasta::query {

namespace {

struct CriteriaList {
    const char *stem;
    QStringList builtin;
};

QString spaced(const char *name, int blanks, const char16_t *size) {
    return QString::fromLatin1(name) + QString(blanks, QLatin1Char(' ')) + QString::fromUtf16(size);
}

// The size values keep their runs of spaces: they line the sizes up in the list.
const std::array<CriteriaList, 8> &criteriaLists() {
    static const std::array<CriteriaList, 8> lists{{
        {"size",
         {spaced("Very small", 12, u"< 20 \u00b5m"), spaced("Small", 13, u"20 -   30 \u00b5m"),
          spaced("Medium", 10, u"30 -   50 \u00b5m"), spaced("Large", 13, u"50 - 100 \u00b5m"),
          spaced("Very large", 12, u">100 \u00b5m")}},
        {"Shape",
         {"Round or irregulary round", "Oval, flattened", "Oval, elongated", "Long", "Triangular",
          "Semi-cirkular or Boat-shaped", "Multi-sided or irregular"}},
        {"apret", {"0 or indefinite", "1-2", "3", "4-6", "7-12", "> 12"}},
        {"type",
         {"Pores only", "Furrows only", "Furrows with pores",
          "United or irregular furrows may occur"}},
        {"surfa",
         {"Smooth or indefinite", "Granular", "Striate", "Net or pitted",
          "Isolated dots due to spines or other projections"}},
        {"exine",
         {"Thin", "Medium, no rods", "Medium with spaced rods or beaded",
          "Medium or thick with coarse external rods", "Layer of close, thin rods",
          "Long, thin spines", "Large, broad-based spines", "Small or very small spines or wats",
          "Other Projections"}},
        {"struc",
         {"Grain compund or with aier sacs", "Thickened or projecting edges to apertures",
          "Cap or Strak on apertures", "Granules or projections scattered on apertures",
          "Intine swollen beneath apertures", "Intine thick or very thick",
          "Cell contents granular"}},
        {"colou",
         {"White to grey", "Brown", "Red or pink", "Orange", "Yellow", "Green", "Blue to black"}},
    }};
    return lists;
}

} // namespace

void loadCriteriaCombos(const std::array<QComboBox *, 8> &combos, const QString &programDir,
                        const QString &countryCode) {
    const auto &lists = criteriaLists();
    for (std::size_t i = 0; i < combos.size(); ++i) {
        combos[i]->clear();
        combos[i]->addItems(lists[i].builtin);
        combos[i]->setCurrentIndex(-1);
    }
    try {
        for (std::size_t i = 0; i < combos.size(); ++i) {
            const QString path = programDir + QStringLiteral("criteria/") +
                                 QLatin1StringView(lists[i].stem) + countryCode +
                                 QStringLiteral(".txt");
            const QStringList values = platform::readAnsiLines(path);
            combos[i]->clear();
            combos[i]->addItems(values);
            combos[i]->setCurrentIndex(-1);
        }
    } catch (const platform::TextFileError &) {
        // A missing list is no fault: the built-in values serve.
    }
}

} // namespace florasta::query
