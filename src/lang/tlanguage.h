#pragma once

#include <QString>
#include <QWidget>

namespace florasta::lang {

// The language probe: built first at program start and destroyed once the main windows exist; it
// is never shown. It finds out where the program lies and which country the system is set for,
// and the program start copies both into its run values.
class TLanguage : public QWidget {
    Q_OBJECT

public:
    explicit TLanguage(QWidget *parent = nullptr);

    // Ends with "/".
    QString programDirectory() const { return m_programDirectory; }
    // A telephone country code as text, "44" when the system's country is unknown.
    QString systemCountryCode() const { return m_systemCountryCode; }

public slots:
    void FormCreate();

private:
    QString m_programDirectory;
    QString m_systemCountryCode;
};

} // namespace florasta::lang
