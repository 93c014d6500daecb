/*
 * Constructing the probe runs both platform lookups once; the accessors then return the stored
 * strings.
 */
#include "tlanguage.h"

#include "platform/environment.h"

namespace florasta::lang {

TLanguage::TLanguage() {
    FormCreate();
}

void TLanguage::FormCreate() {
    m_programDirectory = platform::programDirectory();
    m_systemCountryCode = platform::systemCountryCode();
}

} // namespace florasta::lang
