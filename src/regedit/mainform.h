#pragma once

#include "platform/registry.h"
#include "platform/ui/dialogs.h"

#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace florasta::regedit {

// The one window of dravell: shows and sets the engine's entries under HKEY_LOCAL_MACHINE (the
// configuration file, the core library directory with the language libraries that live in it,
// and whether the configuration is saved for 32-bit Windows only).
class TMainForm : public QWidget {
    Q_OBJECT

public:
    static const QString EngineKey;   // SOFTWARE\Borland\Database Engine
    static const QString LanguageKey; // SOFTWARE\Borland\BLW32

    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *CfgPath = nullptr;
    QPushButton *Button1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLineEdit *DLLPath = nullptr;
    QPushButton *Button2 = nullptr;
    QCheckBox *chkSave = nullptr;
    QCheckBox *chkAutoCreate = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    platform::FileDialogRequest CfgBrowse;
    platform::FileDialogRequest DLLBrowse;

    // The text of the status panel the handlers write.
    QString statusText() const;

public slots:
    void FormShow();
    void Button1Click();
    void Button2Click();
    // Raises platform::RegistryError when a key it needs does not open; Button2Click reports it.
    void SetCoreDllPath(const QString &directory);
    void chkSaveClick();
    void FormDestroy();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    platform::Registry &registry();
    void setStatus(const QString &text);
    void showError(const QString &message);
    void showPaths();

    std::unique_ptr<platform::Registry> m_registry;
    QLabel *m_statusPanel = nullptr;
    // As last read from the registry. The boxes show them in lower case; these keep the letter
    // case, which matters to the file system here.
    QString m_cfgPath;
    QString m_dllPath;
    QString m_saveConfig;
};

} // namespace florasta::regedit
