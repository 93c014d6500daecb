#pragma once

#include <QLocale>
#include <QString>

namespace florasta::platform {

// The directory of the running program, always ending with "/".
QString programDirectory();

// The telephone country code of the locale's territory ("45" for Denmark, "1" for the United
// States); "44" when no territory is set or it has no telephone code (Antarctica).
QString countryCodeFor(QLocale::Territory territory);
QString systemCountryCode();

} // namespace florasta::platform
