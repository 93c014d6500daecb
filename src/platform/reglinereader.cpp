/*
 * Turns a parse failure into a RegistryError carrying the current line's number.
 */
#include "reglinereader.h"

#include "registry.h"

namespace florasta::platform {

void RegLineReader::fail(const QString &what) const {
    throw RegistryError(QStringLiteral("line %1: %2").arg(number).arg(what));
}

} // namespace florasta::platform
