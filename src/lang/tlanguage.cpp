#include "tlanguage.h"

#include "platform/environment.h"

namespace florasta::lang {

TLanguage::TLanguage(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("Language"));
    FormCreate();
}

void TLanguage::FormCreate() {
    m_programDirectory = platform::programDirectory();
    m_systemCountryCode = platform::systemCountryCode();
}

} // namespace florasta::lang
