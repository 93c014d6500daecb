#include "environment.h"

#include <QCoreApplication>
#include <QHash>

namespace florasta::platform {

QString programDirectory() {
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString countryCodeFor(QLocale::Territory territory) {
    // Telephone country codes, the numbers the regional settings have always used to name a
    // country; only territories we are likely to meet are listed, the rest fall back to "44".
    static const QHash<QLocale::Territory, int> codes = {
        {QLocale::UnitedStates, 1},    {QLocale::Canada, 2},         {QLocale::Russia, 7},
        {QLocale::Egypt, 20},          {QLocale::SouthAfrica, 27},   {QLocale::Greece, 30},
        {QLocale::Netherlands, 31},    {QLocale::Belgium, 32},       {QLocale::France, 33},
        {QLocale::Spain, 34},          {QLocale::Portugal, 351},     {QLocale::Luxembourg, 352},
        {QLocale::Ireland, 353},       {QLocale::Iceland, 354},      {QLocale::Albania, 355},
        {QLocale::Malta, 356},         {QLocale::Cyprus, 357},       {QLocale::Finland, 358},
        {QLocale::Bulgaria, 359},      {QLocale::Hungary, 36},       {QLocale::Lithuania, 370},
        {QLocale::Latvia, 371},        {QLocale::Estonia, 372},      {QLocale::Ukraine, 380},
        {QLocale::Serbia, 381},        {QLocale::Croatia, 385},      {QLocale::Slovenia, 386},
        {QLocale::Italy, 39},          {QLocale::Romania, 40},       {QLocale::Switzerland, 41},
        {QLocale::CzechRepublic, 420}, {QLocale::Slovakia, 421},     {QLocale::Liechtenstein, 423},
        {QLocale::Austria, 43},        {QLocale::UnitedKingdom, 44}, {QLocale::Denmark, 45},
        {QLocale::Sweden, 46},         {QLocale::Norway, 47},        {QLocale::Poland, 48},
        {QLocale::Germany, 49},        {QLocale::Greenland, 299},    {QLocale::FaroeIslands, 298},
        {QLocale::Mexico, 52},         {QLocale::Argentina, 54},     {QLocale::Brazil, 55},
        {QLocale::Chile, 56},          {QLocale::Australia, 61},     {QLocale::NewZealand, 64},
        {QLocale::Japan, 81},          {QLocale::SouthKorea, 82},    {QLocale::China, 86},
        {QLocale::India, 91},          {QLocale::Turkey, 90},        {QLocale::Israel, 972},
    };
    const int code = codes.value(territory, 44);
    return QString::number(code);
}

QString systemCountryCode() {
    return countryCodeFor(QLocale::system().territory());
}

} // namespace florasta::platform
