#pragma once

#include <QString>

namespace florasta::lang {

// The language probe: made first at program start, it finds out where the program lies and which
// country the system is set for, and the program start copies both into its run values.
class TLanguage {
public:
    TLanguage();

    // Ends with "/".
    QString programDirectory() const { return m_programDirectory; }
    // A telephone country code as text, "44" when the system's country is unknown.
    QString systemCountryCode() const { return m_systemCountryCode; }

    void FormCreate();

private:
    QString m_programDirectory;
    QString m_systemCountryCode;
};

} // namespace florasta::lang
