/*
 * Finds the program's folder through Qt and derives the telephone country code from the system
 * locale's territory.
 */
#include "environment.h"

#include <QCoreApplication>

namespace florasta::platform {

QString programDirectory() {
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString systemCountryCode() {
    return countryCodeFor(QLocale::system().territory());
}

} // namespace florasta::platform
